/*
 * Turns the surface light that names a face's own texture into that face's glow. OpenGlowSlots
 * only settles which style slots the glow holds and adds nothing to the samples; GlowFloorOf
 * separately gives the value to raise them to. Both compute through GlowOf, so the slot decision
 * and the floor agree.
 */
#include "lighting/glow_contribution.h"

#include <algorithm>

#include "lighting/style_slot.h"

namespace {

double GlowOf(const SurfaceKeys& keys, const LightSettings& settings, int32_t channel) {
  return keys.level * keys.colour.part[channel] * settings.scale;
}

}  // namespace

void OpenGlowSlots(const LightSet& lights, const LightSettings& settings, FaceLightWork& work) {
  const int32_t glowing = lights.glowing.LightOf(work.faceIndex);
  if (glowing < 0) return;
  for (const SurfaceKeys& keys : lights.surfaces[static_cast<size_t>(glowing)].templates) {
    const StyleSlot slot = OpenStyleSlot(work, keys.style);
    // No slot could be had for this style; the other templates may still find theirs.
    if (slot.index < 0) continue;
    bool lifts = false;
    // One channel above 1 is enough, and a glow of exactly 1 does not count.
    for (int32_t c = 0; c < ChannelsOf(work); ++c) lifts = lifts || GlowOf(keys, settings, c) > 1;
    CloseStyleSlot(work, slot, keys.style, lifts);
  }
}

void GlowFloorOf(const LightSet& lights, const LightSettings& settings, int32_t face, int32_t style,
                 double floor[kColourChannels]) {
  std::fill(floor, floor + kColourChannels, 0.0);
  const int32_t glowing = lights.glowing.LightOf(face);
  if (glowing < 0) return;
  for (const SurfaceKeys& keys : lights.surfaces[static_cast<size_t>(glowing)].templates) {
    if (keys.style != style) continue;
    // Templates sharing a style do not add up: white levels 200 and 300 at scale 1 give a floor of
    // 300, not 500.
    for (int32_t c = 0; c < kColourChannels; ++c) floor[c] = std::max(floor[c], GlowOf(keys, settings, c));
  }
}

bool GlowMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  return inputs.lights.glowing.LightOf(work.faceIndex) >= 0;
}

Status AddGlowToFace(const LightingInputs& inputs, FaceLightWork& work) {
  OpenGlowSlots(inputs.lights, inputs.settings, work);
  return Status();
}
