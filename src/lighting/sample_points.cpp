#include <cstdint>

#include "lighting/face_light_work.h"
#include "lighting/sample_region.h"
#include "lighting/trace_tree.h"

namespace {

constexpr int kTries = 6;

// A grid point: (origin + u * s axis) + v * t axis, in that order.
Vec3 GridPoint(const FaceLightWork& work, double u, double v) {
  Vec3 point;
  Vec3AddScaled(work.gridOrigin, u, work.planeAxes[0], point);
  Vec3AddScaled(point, v, work.planeAxes[1], point);
  return point;
}

// Eight texture units toward the middle, never past it.
void NudgeTowardMiddle(double& coordinate, double middle) {
  if (coordinate > middle) {
    coordinate -= 8;
    if (coordinate < middle) coordinate = middle;
  } else {
    coordinate += 8;
    if (coordinate > middle) coordinate = middle;
  }
}

}  // namespace

void PlaceSamplePoints(const TraceTree& tree, const LightSettings& settings, FaceLightWork& work) {
  const bool fastScan = settings.fastScan;
  const double middleS = (work.coordLow[0] + work.coordHigh[0]) / 2;
  const double middleT = (work.coordLow[1] + work.coordHigh[1]) / 2;
  const Vec3 centre = GridPoint(work, middleS, middleT);

  const SampleGridLayout grid = GridLayoutOf(work, settings.extraSampling);
  const int32_t columns = grid.columns;
  const int32_t rows = grid.rows;
  const int32_t firstS = grid.firstS;
  const int32_t firstT = grid.firstT;
  const int32_t step = grid.step;
  // A face without edges has negative spans: no grid at all, rather than a
  // product of two negative sizes that overflows.
  if (columns <= 0 || rows <= 0) {
    work.pointCount = 0;
    return;
  }
  work.pointCount = columns * rows;

  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      double u = firstS + c * step;
      double v = firstT + r * step;
      Vec3 point{};
      for (int attempt = 0; attempt < kTries; ++attempt) {
        point = GridPoint(work, u, v);
        // Only whether the point sees the centre matters here, not how far.
        if (fastScan) break;
        work.counts.gridLineTests += 1;
        if (TestLineOfSight(tree, centre, point) != 0) break;
        if (attempt % 2 == 0) {
          NudgeTowardMiddle(v, middleT);
        } else {
          NudgeTowardMiddle(u, middleS);
        }
        if (attempt == kTries - 1) {
          // Out of tries: step straight toward the centre and keep it untested.
          Vec3 toCentre{centre.x - point.x, centre.y - point.y, centre.z - point.z};
          Vec3Normalize(toCentre);
          Vec3AddScaled(point, 8, toCentre, point);
        }
      }
      work.samplePoints[r * columns + c] = point;
    }
  }
}
