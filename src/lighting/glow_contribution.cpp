#include "lighting/glow_contribution.h"

#include <algorithm>

#include "lighting/style_slot.h"

namespace {

double GlowOf(const SurfaceLight& light, const LightSettings& settings, int32_t channel) {
  return light.level * light.colour.part[channel] * settings.scale;
}

}  // namespace

void OpenGlowSlots(const LightSet& lights, const LightSettings& settings, FaceLightWork& work) {
  const std::vector<int32_t>* glowing = lights.glowing.LightsOf(work.faceIndex);
  if (glowing == nullptr) return;
  for (const int32_t k : *glowing) {
    const SurfaceLight& light = lights.surfaces[static_cast<size_t>(k)];
    const StyleSlot slot = OpenStyleSlot(work, light.style);
    if (slot.index < 0) continue;
    bool lifts = false;
    for (int32_t c = 0; c < ChannelsOf(work); ++c) lifts = lifts || GlowOf(light, settings, c) > 1;
    CloseStyleSlot(work, slot, light.style, lifts);
  }
}

void GlowFloorOf(const LightSet& lights, const LightSettings& settings, int32_t face, int32_t style,
                 double floor[kColourChannels]) {
  std::fill(floor, floor + kColourChannels, 0.0);
  const std::vector<int32_t>* glowing = lights.glowing.LightsOf(face);
  if (glowing == nullptr) return;
  for (const int32_t k : *glowing) {
    const SurfaceLight& light = lights.surfaces[static_cast<size_t>(k)];
    if (light.style != style) continue;
    for (int32_t c = 0; c < kColourChannels; ++c) floor[c] = std::max(floor[c], GlowOf(light, settings, c));
  }
}
