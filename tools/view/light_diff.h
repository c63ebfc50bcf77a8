#pragma once

#include <cstdint>
#include <string>

#include "lit_faces.h"

// The tables that make a map's geometry, copied out of bspData, with each
// face's light fields cleared: two lightings of one map have equal geometry.
struct MapGeometry {
  std::string planes;
  std::string vertexes;
  std::string edges;
  std::string surfEdges;
  std::string faces;
  std::string texInfos;
};

MapGeometry CaptureGeometry();

// The name of the first table in which the two differ, or null when they agree.
const char* FirstGeometryDifference(const MapGeometry& a, const MapGeometry& b);

struct LightDifference {
  int64_t faces;   // faces whose light maps or styles differ
  int64_t luxels;  // light-map bytes that differ, counted per style
};

// Compares the two lightings face by face and, for every style either gives
// the face, luxel by luxel; a style missing on one side counts as all zero.
LightDifference CompareLighting(const LitFaces& a, const LitFaces& b);
