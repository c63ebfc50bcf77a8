#pragma once

#include <cstdint>

#include "lighting/face_light_work.h"

// A light's place among the face's four style slots. A light of a style the
// face has no slot for yet gets the next one, cleared, but keeps it only
// when it lifts some point above 1 on its own; a light that finds all four
// slots taken by other styles is left out and counted as a warning.
struct StyleSlot {
  int32_t index;  // -1: left out
  bool isNew;
};

// The slot that holds style, or -1.
inline int32_t SlotHolding(const FaceLightWork& work, int32_t style) {
  for (int32_t k = 0; k < work.usedSlots; ++k) {
    if (work.slotStyles[k] == style) return k;
  }
  return -1;
}

inline StyleSlot OpenStyleSlot(FaceLightWork& work, int32_t style) {
  if (const int32_t held = SlotHolding(work, style); held >= 0) return StyleSlot{held, false};
  const int32_t slot = work.usedSlots;
  if (slot == MAX_STYLE_SLOTS) {
    work.counts.leftOutOfStyle[static_cast<uint8_t>(style)] += 1;  // styles are 0 to 254
    work.counts.styleWarnings += 1;
    return StyleSlot{-1, false};
  }
  // Rows left behind by a light that did not keep its slot.
  for (int32_t c = 0; c < ChannelsOf(work); ++c) {
    double* row = ChannelRow(work, slot, c);
    for (int32_t i = 0; i < work.pointCount; ++i) row[i] = 0;
  }
  return StyleSlot{slot, true};
}

// Whether dirt darkens a light on this face: dirt is on, and the light is
// not exempt from it.
inline bool DarkenedByDirt(const FaceLightWork& work, bool exempt) { return work.dirtOn && !exempt; }

// Adds one light's value at sample point i to the slot's rows, after its
// clamp: darkened by the point's openness first when dirt darkens the
// light, then each channel given the colour's part of it. True when some
// channel's sum is then above 1, which keeps a new slot.
inline bool AddToSample(FaceLightWork& work, int32_t slot, int32_t i, double value, const LightColour& colour,
                        bool darkened) {
  if (darkened) value = value * work.openness[i];
  if (work.channelCount <= 1) {
    double* row = ChannelRow(work, slot, 0);
    row[i] += value;
    return row[i] > 1;
  }
  bool above = false;
  for (int32_t c = 0; c < kColourChannels; ++c) {
    double* row = ChannelRow(work, slot, c);
    row[i] += value * colour.part[c];
    above = above || row[i] > 1;
  }
  return above;
}

// litFace: some point's sum rose above 1 while the light was added.
inline void CloseStyleSlot(FaceLightWork& work, const StyleSlot& slot, int32_t style, bool litFace) {
  if (slot.isNew && litFace) {
    work.slotStyles[slot.index] = style;
    work.usedSlots += 1;
  }
}
