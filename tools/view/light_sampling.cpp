/*
 * Reads a face's stored light at texture position (s, t), blending the four luxels around it. The
 * face functions sum the maps of every slot whose style matches, or of all slots for ALL_STYLES,
 * and cap the total at 255. Both leave the blending to SampleLightmap, where positions off the
 * grid take the value at its border.
 */
#include "light_sampling.h"

#include <algorithm>
#include <cmath>

namespace {

// Splits a grid position into the lower luxel index and the weight of the
// next one, clamped so that both indexes lie on the grid.
void SplitGridPosition(double position, int32_t count, int32_t& lower, int32_t& upper, double& weight) {
  // std::clamp would pass NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(position)) position = 0;
  double clamped = std::clamp(position, 0.0, static_cast<double>(count - 1));
  lower = static_cast<int32_t>(std::floor(clamped));
  // On the last luxel both indexes are count - 1 and the weight is 0; count must be at least 1.
  upper = std::min(lower + 1, count - 1);
  weight = clamped - lower;
}

}  // namespace

double SampleLightmap(const uint8_t* map, const LightmapLayout& layout, double s, double t, int stride) {
  int32_t c0, c1, r0, r1;
  double fs, ft;
  // Luxels lie 16 texture units apart: with origin -4, s = -56 gives -3.5 + 4 = 0.5, halfway
  // between columns 0 and 1.
  SplitGridPosition(s / 16 - layout.luxelOrigin[0], layout.columns, c0, c1, fs);
  SplitGridPosition(t / 16 - layout.luxelOrigin[1], layout.rows, r0, r1, ft);
  auto at = [&](int32_t r, int32_t c) { return static_cast<double>(map[(r * layout.columns + c) * stride]); };
  double top = at(r0, c0) * (1 - fs) + at(r0, c1) * fs;
  double bottom = at(r1, c0) * (1 - fs) + at(r1, c1) * fs;
  return top * (1 - ft) + bottom * ft;
}

double SampleFaceLight(const LitFaces& lit, int32_t faceIndex, int style, double s, double t) {
  const FaceLight& light = lit.faces[faceIndex];
  double total = 0;
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (style != ALL_STYLES && light.styles[slot] != style) continue;
    const uint8_t* map = LightmapOfSlot(lit, faceIndex, slot);
    if (map) total += SampleLightmap(map, light.layout, s, t);
  }
  // Capped only after summing: two slots of 200 give 255, not 400.
  return std::min(total, 255.0);
}

ColourLight SampleFaceColour(const LitFaces& lit, int32_t faceIndex, int style, double s, double t) {
  const FaceLight& light = lit.faces[faceIndex];
  ColourLight total{{0, 0, 0}};
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (style != ALL_STYLES && light.styles[slot] != style) continue;
    const uint8_t* map = ColourLightmapOfSlot(lit, faceIndex, slot);
    if (!map) continue;
    // Channels are interleaved, so starting at byte k with stride 3 stays within one channel.
    for (int k = 0; k < 3; k++) total.channel[k] += SampleLightmap(map + k, light.layout, s, t, 3);
  }
  for (double& channel : total.channel) channel = std::min(channel, 255.0);
  return total;
}
