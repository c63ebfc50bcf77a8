/*
 * Copies a face's stored luxels straight out where their channels already suit the output, and
 * converts them one by one otherwise.
 */
#include "lighting/face_light_data.h"

#include <algorithm>
#include <cstring>

void WriteGreyLight(const FaceLightmap& lightmap, uint8_t* out) {
  const int32_t luxels = lightmap.byteCount();
  if (lightmap.channelCount <= 1) {
    std::memcpy(out, lightmap.bytes, static_cast<size_t>(luxels));
    return;
  }
  const uint8_t* in = lightmap.bytes;
  // A luxel of 200, 100, 0 becomes 200.
  for (int32_t i = 0; i < luxels; ++i, in += kColourChannels) out[i] = std::max({in[0], in[1], in[2]});
}

void WriteColourLight(const FaceLightmap& lightmap, uint8_t* out) {
  const int32_t luxels = lightmap.byteCount();
  if (lightmap.channelCount == kColourChannels) {
    // byteCount() counts luxels, so 30 of them take 90 bytes here.
    std::memcpy(out, lightmap.bytes, static_cast<size_t>(luxels) * kColourChannels);
    return;
  }
  // Luxel 2 fills out[6] to out[8].
  for (int32_t i = 0; i < luxels; ++i) std::fill_n(out + kColourChannels * i, kColourChannels, lightmap.bytes[i]);
}
