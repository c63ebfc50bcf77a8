#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "lightmap_layout.h"

// One file's lighting, copied out of its map: each face's light fields and
// grid, the lighting lump and the colour light (RGBLIGHTING) when it has one.
struct FaceLight {
  uint8_t styles[4];
  int32_t lightOffset;  // -1: no light data
  int32_t mapCount;     // light maps stored from lightOffset: the styles before the first 255
  bool special;         // texinfo flag bit 0: a surface that never gets light data
  LightmapLayout layout;
};

struct LitFaces {
  std::vector<FaceLight> faces;  // one per face of the map, in face order
  std::vector<uint8_t> lightData;
  std::vector<uint8_t> colourLightData;  // red, green, blue for each byte of lightData; empty for none
  int32_t outsideCount;      // faces whose light maps do not fit in the lighting lump
  int32_t firstOutsideFace;  // the first of them, or -1
};

// Copies the lighting of bsp and lays out every face's grid. A face whose
// light maps do not lie inside the lighting lump is kept as a face without
// light data and counted: a map whose lighting lump was emptied before
// relighting still has its old offsets, and should be shown (and compared
// with its relit self), not refused.
LitFaces CaptureLitFaces(const BspData& bsp);

// Whether the views draw the face by its light maps rather than in a tint.
inline bool HasLightData(const FaceLight& light) {
  return !light.special && light.lightOffset != -1 && light.mapCount > 0;
}

// One of the face's light maps is of style.
inline bool HasStyle(const FaceLight& light, int style) {
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (light.styles[slot] == style) return true;
  }
  return false;
}

// Whether some face of the world (model 0 of bsp, which lit was captured
// from) has a light map of style that the views draw.
bool WorldHasStyle(const BspData& bsp, const LitFaces& lit, int style);

// The first byte of the face's light map in slot, or null when it has none;
// and the red byte of the same map's first luxel in the colour light, or
// null when the map has no colour light.
const uint8_t* LightmapOfSlot(const LitFaces& lit, int32_t faceIndex, int slot);
const uint8_t* ColourLightmapOfSlot(const LitFaces& lit, int32_t faceIndex, int slot);
