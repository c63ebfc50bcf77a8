#pragma once

#include <cstdint>

#include "lightmap_layout.h"
#include "lit_faces.h"

constexpr int ALL_STYLES = -1;

// The light of one map at texture coordinates (s, t): bilinear between the
// four nearest luxels, the grid's edge luxels standing in beyond its edge.
// A luxel's byte lies stride bytes after the one before (3 for a channel of
// the colour light).
double SampleLightmap(const uint8_t* map, const LightmapLayout& layout, double s, double t, int stride = 1);

// The face's light at (s, t) for one style, or for all of its styles summed
// and clamped to 255 when style is ALL_STYLES. A face without a map of the
// style asked for gets 0. Only for faces that have light data.
double SampleFaceLight(const LitFaces& lit, int32_t faceIndex, int style, double s, double t);

// The same for each channel of the colour light, red, green and blue, each
// summed and clamped by itself. Only for maps with colour light.
struct ColourLight {
  double channel[3];
};
ColourLight SampleFaceColour(const LitFaces& lit, int32_t faceIndex, int style, double s, double t);
