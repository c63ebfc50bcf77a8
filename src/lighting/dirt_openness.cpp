#include "lighting/dirt_openness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lighting/sky_light.h"
#include "lighting/sky_directions.h"

double OpennessOf(const DirtSettings& dirt, double occlusion) {
  // The negated test also sends NaN here.
  if (!(occlusion > 0)) return 1;
  // Capping at 1 keeps the base of pow from going negative: scale 10 at occlusion 0.25 gives 1,
  // not 2.5.
  const double darkened = std::min(dirt.scale * occlusion, 1.0);
  return std::clamp(std::pow(1 - darkened, dirt.gain), 0.0, 1.0);
}

void MeasureOpenness(const DirtSettings& dirt, const TraceTree& tree, const LightSettings& settings,
                     FaceLightWork& work) {
  work.dirtOn = false;
  if (!dirt.on || settings.fastScan) return;
  Vec3 directions[kSkyDirections];
  HemisphereAbout(work.planeNormal, directions);
  // -dist scales the depth as it scales a light's distances; no line needs
  // to be longer than the sky's.
  const double depth = std::min(dirt.depth / settings.distanceScale, kSkyReach);
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& point = work.samplePoints[i];
    // All the point's lines lie in the box of their ends, so their walks
    // may begin below the planes that none of them crosses.
    Vec3 ends[kSkyDirections];
    Vec3 low = point, high = point;
    for (int32_t d = 0; d < kSkyDirections; ++d) {
      Vec3AddScaled(point, depth, directions[d], ends[d]);
      low = Vec3{std::min(low.x, ends[d].x), std::min(low.y, ends[d].y), std::min(low.z, ends[d].z)};
      high = Vec3{std::max(high.x, ends[d].x), std::max(high.y, ends[d].y), std::max(high.z, ends[d].z)};
    }
    const int32_t from = DeepestNodeHolding(tree, point, low, high);
    double occluded = 0;
    for (const Vec3& end : ends) {
      work.counts.contributionLineTests += 1;
      const double share = ShareBeforeSolidFrom(tree, from, point, end);
      if (share >= 0) occluded += 1 - share;
    }
    work.openness[i] = OpennessOf(dirt, occluded / kSkyDirections);
  }
  work.dirtOn = true;
}

int64_t DirtLineTestsPerPoint(const DirtSettings& dirt) { return dirt.on ? kSkyDirections : 0; }
