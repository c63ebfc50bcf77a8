#include "lightmap_layout.h"

#include "lighting/face_light_work.h"

namespace {

// A damaged projection can stretch a grid over billions of luxels, far more
// than any lighting lump holds; such a grid gets no columns or rows, so that
// the luxel counts made from them stay small numbers.
constexpr int64_t kLargestLuxelSpan = int64_t{1} << 24;

}  // namespace

double TextureCoordinate(const BspTexInfo& texInfo, int axis, const Vec3& point) {
  const float* vector = texInfo.vecs[axis];
  return point.x * static_cast<double>(vector[0]) + point.y * static_cast<double>(vector[1]) +
         point.z * static_cast<double>(vector[2]) + static_cast<double>(vector[3]);
}

LightmapLayout LayOutLightmap(const BspData& bsp, const BspFace& face) {
  // lumo's own measurement and grid, so that the grid is the one lumo lays out.
  double low[2];
  double high[2];
  bool usable = MeasureTextureBounds(bsp, face, low, high);
  LightmapLayout layout{};
  for (int axis = 0; axis < 2; axis++) {
    layout.coordLow[axis] = low[axis];
    layout.coordHigh[axis] = high[axis];
  }
  int32_t origin[2];
  int64_t span[2];
  if (!LuxelGridOf(low, high, origin, span)) return layout;
  for (int axis = 0; axis < 2; axis++) {
    if (!(span[axis] < kLargestLuxelSpan)) return layout;
  }
  for (int axis = 0; axis < 2; axis++) {
    layout.luxelOrigin[axis] = origin[axis];
    layout.luxelSpan[axis] = static_cast<int32_t>(span[axis]);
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
