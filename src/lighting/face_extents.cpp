#include <cmath>
#include <cstdint>

#include "lighting/face_light_work.h"

namespace {

// In double from the file's single-precision values, left to right.
double TextureCoordinate(const float point[3], const float vec[4]) {
  return static_cast<double>(point[0]) * vec[0] + static_cast<double>(point[1]) * vec[1] +
         static_cast<double>(point[2]) * vec[2] + vec[3];
}

// A damaged map can hold coordinates far beyond what an int32 holds. A
// coordinate that is no number fails both comparisons.
bool FitsInt32(double value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

bool MeasureTextureBounds(const BspData& bsp, const BspFace& face, double low[2], double high[2]) {
  const BspTexInfo& tex = bsp.texInfos[face.texInfo];
  low[0] = low[1] = 999999;
  high[0] = high[1] = -99999;
  for (int32_t i = 0; i < face.numEdges; ++i) {
    int32_t e = bsp.surfEdges[face.firstEdge + i];
    int32_t vertex = e >= 0 ? bsp.edges[e].v[0] : bsp.edges[-e].v[1];
    const float* point = bsp.vertexes[vertex].point;
    for (int axis = 0; axis < 2; ++axis) {
      double value = TextureCoordinate(point, tex.vecs[axis]);
      // NaN fails both comparisons below and would drop out of the bounds
      // unnoticed, leaving a face measured without one of its corners.
      if (!std::isfinite(value)) return false;
      if (value < low[axis]) low[axis] = value;
      if (value > high[axis]) high[axis] = value;
    }
  }
  return true;
}

bool LuxelGridOf(const double low[2], const double high[2], int32_t origin[2], int64_t span[2]) {
  for (int axis = 0; axis < 2; ++axis) {
    double first = std::floor(low[axis] / 16);
    double last = std::ceil(high[axis] / 16);
    if (!FitsInt32(first) || !FitsInt32(last)) return false;
    origin[axis] = static_cast<int32_t>(first);
    span[axis] = int64_t{static_cast<int32_t>(last)} - origin[axis];
  }
  return true;
}

Status MeasureFaceExtents(const BspData& bsp, FaceLightWork& work) {
  double low[2];
  double high[2];
  if (!MeasureTextureBounds(bsp, *work.face, low, high)) return Status::Error("Bad surface extents");

  int64_t span[2];
  if (!LuxelGridOf(low, high, work.luxelOrigin, span)) return Status::Error("Bad surface extents");
  for (int axis = 0; axis < 2; ++axis) {
    work.coordLow[axis] = low[axis];
    work.coordHigh[axis] = high[axis];
    work.luxelSpan[axis] = static_cast<int32_t>(span[axis]);
    if (span[axis] > 17) return Status::Error("Bad surface extents");
  }
  return Status();
}
