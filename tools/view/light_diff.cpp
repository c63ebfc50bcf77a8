#include "light_diff.h"

#include <cstring>

#include "bsp/bsp_data.h"

namespace {

template <typename Record>
std::string BytesOf(const Record* table, int32_t count) {
  return std::string(reinterpret_cast<const char*>(table), sizeof(Record) * static_cast<size_t>(count));
}

// The face's map of the given style, or null when it has none.
const uint8_t* MapOfStyle(const LitFaces& lit, int32_t faceIndex, int style) {
  const FaceLight& light = lit.faces[faceIndex];
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (light.styles[slot] == style) return LightmapOfSlot(lit, faceIndex, slot);
  }
  return nullptr;
}

bool HasStyle(const FaceLight& light, int style) {
  for (int slot = 0; slot < light.mapCount; slot++) {
    if (light.styles[slot] == style) return true;
  }
  return false;
}

}  // namespace

MapGeometry CaptureGeometry() {
  MapGeometry geometry;
  geometry.planes = BytesOf(bspData.planes, bspData.planeCount);
  geometry.vertexes = BytesOf(bspData.vertexes, bspData.vertexCount);
  geometry.edges = BytesOf(bspData.edges, bspData.edgeCount);
  geometry.surfEdges = BytesOf(bspData.surfEdges, bspData.surfEdgeCount);
  geometry.texInfos = BytesOf(bspData.texInfos, bspData.texInfoCount);
  geometry.faces = BytesOf(bspData.faces, bspData.faceCount);
  for (int32_t i = 0; i < bspData.faceCount; i++) {
    size_t record = sizeof(BspFace) * static_cast<size_t>(i);
    std::memset(&geometry.faces[record + offsetof(BspFace, styles)], 0, sizeof(BspFace::styles));
    std::memset(&geometry.faces[record + offsetof(BspFace, lightOffset)], 0, sizeof(BspFace::lightOffset));
  }
  return geometry;
}

const char* FirstGeometryDifference(const MapGeometry& a, const MapGeometry& b) {
  if (a.planes != b.planes) return "planes";
  if (a.vertexes != b.vertexes) return "vertexes";
  if (a.edges != b.edges) return "edges";
  if (a.surfEdges != b.surfEdges) return "surfedges";
  if (a.faces != b.faces) return "faces";
  if (a.texInfos != b.texInfos) return "texinfo";
  return nullptr;
}

LightDifference CompareLighting(const LitFaces& a, const LitFaces& b) {
  LightDifference difference{0, 0};
  for (size_t i = 0; i < a.faces.size() && i < b.faces.size(); i++) {
    const FaceLight& lightA = a.faces[i];
    const FaceLight& lightB = b.faces[i];
    int64_t luxelCount = LuxelCount(lightA.layout);  // equal geometry, equal grids
    bool faceDiffers = false;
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
