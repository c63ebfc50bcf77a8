/*
 * Gives a face's minimum light a zeroed style-0 slot in the shared workspace, and separately works
 * out the floor for that style's values.
 */
#include "lighting/minimum_light.h"

#include <algorithm>

#include "lighting/style_slot.h"

bool MinimumLightMayLightFace(const LightSet& lights, int32_t face) { return lights.MinimumOf(face) > 0; }

void OpenMinimumSlot(const LightSet& lights, FaceLightWork& work) {
  if (!MinimumLightMayLightFace(lights, work.faceIndex)) return;
  // A style-0 slot that is already open is left as it stands, so light gathered in it survives.
  if (SlotHolding(work, 0) >= 0 || work.usedSlots == MAX_STYLE_SLOTS) return;
  const int32_t slot = work.usedSlots;
  // The workspace comes from the face before: every sample is cleared.
  for (int32_t c = 0; c < ChannelsOf(work); ++c) {
    double* row = ChannelRow(work, slot, c);
    for (int32_t i = 0; i < work.pointCount; ++i) row[i] = 0;
  }
  work.slotStyles[slot] = 0;
  work.usedSlots += 1;
}

void RaiseToMinimum(const LightSet& lights, int32_t face, int32_t style, int32_t channels,
                    double floor[kColourChannels]) {
  if (style != 0) return;
  const int32_t minimum = lights.MinimumOf(face);
  for (int32_t c = 0; c < channels; ++c) {
    // The floor only rises: a minimum of 20 with a colour part of 0.5 lifts 4 to 10 and leaves 15
    // alone.
    floor[c] = std::max(floor[c], static_cast<double>(minimum) * lights.minimumColour.part[c]);
  }
}

bool MinimumLightMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  return MinimumLightMayLightFace(inputs.lights, work.faceIndex);
}

Status AddMinimumLightToFace(const LightingInputs& inputs, FaceLightWork& work) {
  OpenMinimumSlot(inputs.lights, work);
  return Status();
}
