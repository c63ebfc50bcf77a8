#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "lit_faces.h"

// The name of the first table that makes the two maps' geometry ("planes",
// "vertexes", "edges", "surfedges", "faces", "texinfo", looked at in that
// order) in which they differ, or null when they agree. The faces' light
// fields are left out: two lightings of one map have equal geometry.
const char* FirstGeometryDifference(const BspData& a, const BspData& b);

struct LightDifference {
  int64_t faces;   // faces whose light maps or styles differ
  int64_t luxels;  // light-map bytes that differ, counted per style
};

// Compares the two lightings face by face and, for every style either gives
// the face, luxel by luxel; a style missing on one side counts as all zero.
LightDifference CompareLighting(const LitFaces& a, const LitFaces& b);
