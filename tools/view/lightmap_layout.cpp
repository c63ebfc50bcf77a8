#include "lightmap_layout.h"

#include <cmath>

#include "bsp/bsp_data.h"
#include "face_polygon.h"
#include "lighting/face_light_work.h"

namespace {

constexpr double kLargestLuxelIndex = 1 << 24;

}  // namespace

double TextureCoordinate(const BspTexInfo& texInfo, int axis, const Vec3& point) {
  const float* vector = texInfo.vecs[axis];
  return point.x * static_cast<double>(vector[0]) + point.y * static_cast<double>(vector[1]) +
         point.z * static_cast<double>(vector[2]) + static_cast<double>(vector[3]);
}

LightmapLayout LayOutLightmap(const BspFace& face) {
  // lumo's own measurement, so that the grid is the one lumo lays out.
  double low[2];
  double high[2];
  bool usable = MeasureTextureBounds(face, low, high);
  LightmapLayout layout{};
  for (int axis = 0; axis < 2; axis++) {
    layout.coordLow[axis] = low[axis];
    layout.coordHigh[axis] = high[axis];
    double first = std::floor(low[axis] / 16);
    double last = std::ceil(high[axis] / 16);
    // A damaged projection can throw coordinates far beyond any grid that
    // fits in the lighting lump; converting those to int32 would overflow.
    if (!(std::fabs(first) < kLargestLuxelIndex && std::fabs(last) < kLargestLuxelIndex)) {
      usable = false;
      continue;
    }
    layout.luxelOrigin[axis] = static_cast<int32_t>(first);
    layout.luxelSpan[axis] = static_cast<int32_t>(last) - layout.luxelOrigin[axis];
  }
  if (usable) {
    layout.columns = layout.luxelSpan[0] + 1;
    layout.rows = layout.luxelSpan[1] + 1;
  }
  return layout;
}

int64_t LuxelCount(const LightmapLayout& layout) {
  if (layout.columns <= 0 || layout.rows <= 0) return 0;
  return static_cast<int64_t>(layout.columns) * layout.rows;
}
