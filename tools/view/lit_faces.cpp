/*
 * Copies a map's lighting into a LitFaces that the lookups below read. Capture must come first: it
 * sets mapCount to 0 for a face whose maps do not fit the lump, and the lookups rely on that
 * instead of checking bounds again.
 */
#include "lit_faces.h"

namespace {

int StoredMapCount(const BspFace& face) {
  int count = 0;
  while (count < 4 && face.styles[count] != 255) count++;
  return count;
}

}  // namespace

LitFaces CaptureLitFaces(const BspData& bsp) {
  LitFaces lit;
  lit.outsideCount = 0;
  lit.firstOutsideFace = -1;
  lit.lightData = bsp.lightBytes();
  lit.colourLightData = bsp.colourLightBytes();
  lit.faces.resize(bsp.faceCount);
  for (int32_t i = 0; i < bsp.faceCount; i++) {
    const BspFace& face = bsp.faces[i];
    FaceLight& light = lit.faces[i];
    for (int k = 0; k < 4; k++) light.styles[k] = face.styles[k];
    light.lightOffset = face.lightOffset;
    light.mapCount = StoredMapCount(face);
    light.special = (bsp.texInfos[face.texInfo].flags & TEX_SPECIAL) != 0;
    light.layout = LayOutLightmap(bsp, face);
    if (face.lightOffset == -1 || light.mapCount == 0) continue;

    // In 64 bits, since each grid side can reach 1 << 24 luxels. A 3 x 2 grid with two styles
    // takes 12 bytes, so at offset 12 the lump must hold at least 24.
    int64_t size = LuxelCount(light.layout) * light.mapCount;
    if (face.lightOffset < 0 || size == 0 || face.lightOffset + size > bsp.lightDataSize()) {
      light.mapCount = 0;
      if (lit.outsideCount++ == 0) lit.firstOutsideFace = i;
    }
  }
  return lit;
}

const uint8_t* LightmapOfSlot(const LitFaces& lit, int32_t faceIndex, int slot) {
  const FaceLight& light = lit.faces[faceIndex];
  if (light.lightOffset == -1 || slot < 0 || slot >= light.mapCount) return nullptr;
  // Maps lie back to back in slot order: with 6 luxels, slot 1 starts 6 bytes after slot 0.
  return lit.lightData.data() + light.lightOffset + LuxelCount(light.layout) * slot;
}

const uint8_t* ColourLightmapOfSlot(const LitFaces& lit, int32_t faceIndex, int slot) {
  if (lit.colourLightData.empty()) return nullptr;
  const uint8_t* grey = LightmapOfSlot(lit, faceIndex, slot);
  if (!grey) return nullptr;
  // Grey byte 12 has its red byte at 36.
  return lit.colourLightData.data() + 3 * (grey - lit.lightData.data());
}

bool WorldHasStyle(const BspData& bsp, const LitFaces& lit, int style) {
  const BspModel& world = bsp.models[0];
  for (int32_t i = 0; i < world.numFaces; i++) {
    const FaceLight& light = lit.faces[world.firstFace + i];
    if (HasLightData(light) && HasStyle(light, style)) return true;
  }
  return false;
}
