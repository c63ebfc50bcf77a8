#pragma once

#include <cstdint>

// Which rules turn a map's entities into lights. The classic model reads
// point lights alone; the modern model also reads the keys of today's maps
// (colour, falloff delays, suns, sky light, minimum light).
enum class LightModel { kClassic, kModern };

// How the faces are lit; fixed for the whole lighting of a map.
struct LightSettings {
  LightModel model = LightModel::kClassic;  // "-modern"
  bool extraSampling = false;  // "-extra": 2 x 2 samples per luxel
  bool fastScan = false;       // "-fast": no line-of-sight tests
  float distanceScale = 1.0f;  // "-dist": multiplies every light distance
  // "-scale", under -modern only: multiplies every light's value after its
  // hold, before its colour and dirt (not the minimum light, not the cut).
  double scale = 1.0;
};
