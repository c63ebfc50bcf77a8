#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "common/vec3.h"

// Where a face's light-map grid lies in texture space, laid out exactly as
// lumo lays it out: one luxel every 16 texture units from floor(low / 16) to
// ceil(high / 16), stored row by row (t rows of s columns), one map per style.
struct LightmapLayout {
  double coordLow[2];
  double coordHigh[2];
  int32_t luxelOrigin[2];
  int32_t luxelSpan[2];
  int32_t columns;  // luxelSpan[0] + 1
  int32_t rows;     // luxelSpan[1] + 1
};

// s (axis 0) or t (axis 1) of a world point, from the file's single-precision
// projection widened to double.
double TextureCoordinate(const BspTexInfo& texInfo, int axis, const Vec3& point);

// Lays out the grid of a face of bsp. A face without corners keeps the empty
// starting bounds, whose spans come out negative; a projection that puts the
// face absurdly far out in texture space gives no columns or rows.
LightmapLayout LayOutLightmap(const BspData& bsp, const BspFace& face);

// Bytes in one of the face's light maps; 0 for an empty grid.
int64_t LuxelCount(const LightmapLayout& layout);
