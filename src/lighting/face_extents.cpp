#include <cmath>
#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"
#include "lighting/face_light_work.h"

namespace {

// In double from the file's single-precision values, left to right.
double TextureCoordinate(const float point[3], const float vec[4]) {
  return static_cast<double>(point[0]) * vec[0] + static_cast<double>(point[1]) * vec[1] +
         static_cast<double>(point[2]) * vec[2] + vec[3];
}

// A luxel index as int32, or a refusal: a damaged map can hold coordinates
// far beyond what an int32 holds. A coordinate that is no number fails both
// comparisons of the measuring loop and is never kept.
int32_t LuxelIndex(double value) {
  if (!(value >= INT32_MIN && value <= INT32_MAX)) FatalError("Bad surface extents");
  return static_cast<int32_t>(value);
}

}  // namespace

bool MeasureTextureBounds(const BspFace& face, double low[2], double high[2]) {
  const BspTexInfo& tex = bspData.texInfos[face.texInfo];
  low[0] = low[1] = 999999;
  high[0] = high[1] = -99999;
  for (int32_t i = 0; i < face.numEdges; ++i) {
    int32_t e = bspData.surfEdges[face.firstEdge + i];
    int32_t vertex = e >= 0 ? bspData.edges[e].v[0] : bspData.edges[-e].v[1];
    const float* point = bspData.vertexes[vertex].point;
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

void MeasureFaceExtents(FaceLightWork& work) {
  double low[2];
  double high[2];
  if (!MeasureTextureBounds(*work.face, low, high)) FatalError("Bad surface extents");

  for (int axis = 0; axis < 2; ++axis) {
    work.coordLow[axis] = low[axis];
    work.coordHigh[axis] = high[axis];
    int32_t first = LuxelIndex(std::floor(low[axis] / 16));
    int32_t last = LuxelIndex(std::ceil(high[axis] / 16));
    work.luxelOrigin[axis] = first;
    work.luxelSpan[axis] = static_cast<int32_t>(int64_t{last} - first);
    if (int64_t{last} - first > 17) FatalError("Bad surface extents");
  }
}
