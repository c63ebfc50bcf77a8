#pragma once

#include <cstdint>

#include "lightmap_layout.h"
#include "lit_faces.h"

constexpr int ALL_STYLES = -1;

// The light of one map at texture coordinates (s, t): bilinear between the
// four nearest luxels, the grid's edge luxels standing in beyond its edge.
double SampleLightmap(const uint8_t* map, const LightmapLayout& layout, double s, double t);

// The face's light at (s, t) for one style, or for all of its styles summed
// and clamped to 255 when style is ALL_STYLES. A face without a map of the
// style asked for gets 0. Only for faces that have light data.
double SampleFaceLight(const LitFaces& lit, int32_t faceIndex, int style, double s, double t);
