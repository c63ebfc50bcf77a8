/*
 * Compares two maps in two steps: first the raw geometry tables, byte for byte, then the captured
 * light maps, paired by style. The second step relies on the first: CompareLighting takes its
 * luxel count from one side's grid and reads both sides' maps with it, so it needs maps for which
 * FirstGeometryDifference gave null.
 */
#include "light_diff.h"

#include <cstddef>
#include <cstring>

#include "bsp/bsp_lumps.h"

namespace {

constexpr LumpIndex kGeometryLumps[] = {LUMP_PLANES, LUMP_VERTEXES, LUMP_EDGES, LUMP_SURFEDGES, LUMP_FACES,
                                        LUMP_TEXINFO};

// The light fields close each face record, so a face's geometry is the bytes
// before them.
constexpr size_t kFaceGeometryBytes = offsetof(BspFace, styles);
// The record loop in SameTable compares a prefix of each face, which leaves out the light fields
// and nothing else only while they come last without padding.
static_assert(offsetof(BspFace, lightOffset) == kFaceGeometryBytes + sizeof(BspFace::styles) &&
                  sizeof(BspFace) == offsetof(BspFace, lightOffset) + sizeof(BspFace::lightOffset),
              "the light fields end the face record");

bool SameTable(const BspData& a, const BspData& b, const LumpDescription& lump) {
  int64_t length = LumpLength(a, lump);
  if (length != LumpLength(b, lump)) return false;
  // Equal lengths of zero or below count as equal before a table is touched; cast to size_t, a
  // negative length would become a huge one.
  if (length <= 0) return true;
  const uint8_t* tableA = LumpTable(a, lump);
  const uint8_t* tableB = LumpTable(b, lump);
  if (lump.index != LUMP_FACES) return std::memcmp(tableA, tableB, static_cast<size_t>(length)) == 0;
  for (int64_t record = 0; record < length; record += lump.recordSize) {
    if (std::memcmp(tableA + record, tableB + record, kFaceGeometryBytes) != 0) return false;
  }
  return true;
}

// The face's map of the given style, or null when it has none.
const uint8_t* MapOfStyle(const LitFaces& lit, int32_t faceIndex, int style) {
  const FaceLight& light = lit.faces[faceIndex];
  // Slots from mapCount on hold no map, so their style bytes are not looked at; if a style is
  // repeated, the first slot wins.
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (light.styles[slot] == style) return LightmapOfSlot(lit, faceIndex, slot);
  }
  return nullptr;
}

}  // namespace

const char* FirstGeometryDifference(const BspData& a, const BspData& b) {
  for (LumpIndex index : kGeometryLumps) {
    const LumpDescription& lump = DescribeLump(index);
    if (!SameTable(a, b, lump)) return lump.name;
  }
  return nullptr;
}

LightDifference CompareLighting(const LitFaces& a, const LitFaces& b) {
  LightDifference difference{0, 0};
  for (size_t i = 0; i < a.faces.size() && i < b.faces.size(); i++) {
    const FaceLight& lightA = a.faces[i];
    const FaceLight& lightB = b.faces[i];
    int64_t luxelCount = LuxelCount(lightA.layout);  // equal geometry, equal grids
    bool faceDiffers = false;
    // Going by style rather than by slot pairs the right maps when the sides store them in
    // different order: {0, 32} against {32, 0} still compares 32 with 32. 255 is left out because
    // it marks an unused slot.
    for (int style = 0; style < 255; style++) {
      if (!HasStyle(lightA, style) && !HasStyle(lightB, style)) continue;
      if (HasStyle(lightA, style) != HasStyle(lightB, style)) faceDiffers = true;
      const uint8_t* mapA = MapOfStyle(a, static_cast<int32_t>(i), style);
      const uint8_t* mapB = MapOfStyle(b, static_cast<int32_t>(i), style);
      for (int64_t luxel = 0; luxel < luxelCount; luxel++) {
        uint8_t valueA = mapA ? mapA[luxel] : 0;
        uint8_t valueB = mapB ? mapB[luxel] : 0;
        if (valueA != valueB) {
          difference.luxels++;
          faceDiffers = true;
        }
      }
    }
    if (faceDiffers) difference.faces++;
  }
  return difference;
}
