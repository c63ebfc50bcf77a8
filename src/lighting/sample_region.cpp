/*
 * Works out, before a point is placed, how a face's sample grid is laid out and which part of the
 * world its points can end up in. GridLayoutOf turns the measured luxel extents into counts, a
 * start and a step; RegionOf maps the outer corners of that grid into the world and bounds them;
 * JudgeableRegionOf turns away faces and settings for which the bounds would mean nothing.
 * PlaceSamplePoints takes its grid from the same GridLayoutOf, so a change there moves points and
 * region together.
 */
#include "lighting/sample_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Beyond this, rounding could turn a small cosine negative; real maps stay
// within a few thousand units.
constexpr double kLargestCoordinate = 1e6;
// Room for the last resort of the nudging, which moves a point 8 world units
// toward the centre without a test, and for rounding.
constexpr double kBoxMargin = 9;

// A NaN compares false and an infinity is not below the limit, so this one comparison also rejects
// values that are not finite.
bool WithinSafeRange(double value) { return std::fabs(value) < kLargestCoordinate; }

}  // namespace

bool PointWithinSafeRange(const Vec3& p) {
  return WithinSafeRange(p.x) && WithinSafeRange(p.y) && WithinSafeRange(p.z);
}

double DistanceToBox(const Vec3& p, const Vec3& low, const Vec3& high) {
  // Between the two sides both differences are negative and the 0 wins, so a point inside the box
  // is at distance 0. For a box from 0 to 10, p.x = 13 gives max(-13, 0, 3) = 3.
  double dx = std::max({low.x - p.x, 0.0, p.x - high.x});
  double dy = std::max({low.y - p.y, 0.0, p.y - high.y});
  double dz = std::max({low.z - p.z, 0.0, p.z - high.z});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

SampleRegion RegionOf(const FaceLightWork& work, bool extraSampling) {
  const SampleGridLayout grid = GridLayoutOf(work, extraSampling);
  const double middleS = (work.coordLow[0] + work.coordHigh[0]) / 2;
  const double middleT = (work.coordLow[1] + work.coordHigh[1]) / 2;
  // Multiplied as doubles, so a huge grid cannot overflow 32 bits. A span of 4 luxels from 0 ends
  // at 0 + 4 * 16 = 64, and with extra sampling at -8 + 9 * 8 = 64 too.
  const double lastS = grid.firstS + static_cast<double>(grid.columns - 1) * grid.step;
  const double lastT = grid.firstT + static_cast<double>(grid.rows - 1) * grid.step;
  // Blocked points are nudged as far as the middle, so the rectangle must hold it even if the grid
  // does not.
  const double s[2] = {std::min<double>(grid.firstS, middleS), std::max(lastS, middleS)};
  const double t[2] = {std::min<double>(grid.firstT, middleT), std::max(lastT, middleT)};

  SampleRegion region{};
  region.withinSafeRange = true;
  region.highestPlaneDistance = -HUGE_VAL;
  bool first = true;
  int32_t cornerCount = 0;
  for (double u : s) {
    for (double v : t) {
      Vec3 corner;
      Vec3AddScaled(work.gridOrigin, u, work.planeAxes[0], corner);
      Vec3AddScaled(corner, v, work.planeAxes[1], corner);
      region.corners[cornerCount++] = corner;
      region.withinSafeRange = region.withinSafeRange && PointWithinSafeRange(corner);
      if (first) {
        region.low = region.high = corner;
        first = false;
      }
      region.low = Vec3{std::min(region.low.x, corner.x), std::min(region.low.y, corner.y),
                        std::min(region.low.z, corner.z)};
      region.high = Vec3{std::max(region.high.x, corner.x), std::max(region.high.y, corner.y),
                         std::max(region.high.z, corner.z)};
      // Distance to a plane is linear across the rectangle, so its largest value lies on a corner
      // and no inner point needs a look.
      region.highestPlaneDistance =
          std::max(region.highestPlaneDistance, Vec3Dot(corner, work.planeNormal) - work.planeDist);
    }
  }
  // Widened only after the loop, so corners and highestPlaneDistance still describe the rectangle
  // without the margin.
  region.low = Vec3{region.low.x - kBoxMargin, region.low.y - kBoxMargin, region.low.z - kBoxMargin};
  region.high = Vec3{region.high.x + kBoxMargin, region.high.y + kBoxMargin, region.high.z + kBoxMargin};
  return region;
}

SampleGridLayout GridLayoutOf(const FaceLightWork& work, bool extraSampling) {
  SampleGridLayout grid{work.luxelSpan[0] + 1, work.luxelSpan[1] + 1, 16 * work.luxelOrigin[0],
                        16 * work.luxelOrigin[1], 16};
  // Half the step and twice the points per axis. Counts of zero or less stay so when doubled, so
  // callers can test for an empty grid in both modes.
  if (extraSampling) {
    grid.columns *= 2;
    grid.rows *= 2;
    grid.firstS -= 8;
    grid.firstT -= 8;
    grid.step = 8;
  }
  return grid;
}

bool JudgeableRegionOf(const FaceLightWork& work, const LightSettings& settings, SampleRegion& region) {
  const SampleGridLayout grid = GridLayoutOf(work, settings.extraSampling);
  if (grid.columns <= 0 || grid.rows <= 0) return false;  // no points at all: nothing to save
  const double scale = settings.distanceScale;
  // Written as a negation so that a NaN scale is refused too. Up to here region is untouched; past
  // this line it is filled even when the answer is false.
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  region = RegionOf(work, settings.extraSampling);
  return region.withinSafeRange;
}
