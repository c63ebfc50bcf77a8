#include "lighting/surface_contribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lighting/light_reach.h"
#include "lighting/style_slot.h"

namespace {

// Ctrl+C is looked for after this many emitters: each costs at most the
// face's points times a line test.
constexpr int32_t kEmittersBetweenLooks = 64;
// Rounding in the sample points' heights above a plane, with room to spare.
constexpr double kHeightTolerance = 0.01;
// The last resort of the nudging moves a point up to 8 units along the
// face's plane; the region's box has room for 9.
constexpr double kLastResortStep = 9;

// What the face's region tells about the emitters of one light.
struct FaceReach {
  bool judged;  // false: only the plane tests apply
  SampleRegion region;
  double reach;  // of the linear falloff in world units; infinite for the others
};

// The value of an emitter of a whole cell at scaled distance r, before the
// cosines, in double: no level is large enough to matter here.
double EmitterFalloff(const SurfaceLight& light, double r) {
  const double level = light.level;
  switch (light.falloff) {
    case Falloff::kLinear:
      return level - r;
    case Falloff::kInverseDistance:
      return level * kInverseDistanceFactor / r;
    case Falloff::kInverseSquare:
      return level * kInverseSquareFactor / (r * r);
    case Falloff::kConstant:
      return level;
    case Falloff::kBroadInverseSquare:
      return level * kInverseSquareFactor / (r * r + kInverseSquareFactor);
  }
  return level - r;
}

FaceReach ReachOf(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work) {
  FaceReach reach{};
  reach.judged = JudgeableRegionOf(work, settings, reach.region);
  reach.reach = HUGE_VAL;
  if (light.falloff == Falloff::kLinear) {
    // (L - r) is below 0 beyond L scaled units, with a unit to spare.
    reach.reach = (static_cast<double>(light.level) + 1) / (settings.distanceScale * light.distanceFactor);
  }
  return reach;
}

double BoxGap(double lowA, double highA, double lowB, double highB) {
  return std::max({lowA - highB, 0.0, lowB - highA});
}

double DistanceBetweenBoxes(const Vec3& lowA, const Vec3& highA, const Vec3& lowB, const Vec3& highB) {
  const double dx = BoxGap(lowA.x, highA.x, lowB.x, highB.x);
  const double dy = BoxGap(lowA.y, highA.y, lowB.y, highB.y);
  const double dz = BoxGap(lowA.z, highA.z, lowB.z, highB.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The farthest a point of the box lies above the plane.
double HighestOfBox(const Vec3& low, const Vec3& high, const Vec3& normal, double dist) {
  return std::max(normal.x * low.x, normal.x * high.x) + std::max(normal.y * low.y, normal.y * high.y) +
         std::max(normal.z * low.z, normal.z * high.z) - dist;
}

// The farthest a sample point of the face can lie above the plane.
double HighestSamplePoint(const FaceReach& reach, const FaceLightWork& work, const Vec3& normal, double dist) {
  double highest = -HUGE_VAL;
  for (const Vec3& corner : reach.region.corners) highest = std::max(highest, Vec3Dot(corner, normal) - dist);
  const double along = Vec3Dot(normal, work.planeNormal);
  const double across = std::sqrt(std::max(0.0, 1 - along * along));
  return highest + kLastResortStep * across + kHeightTolerance;
}

bool PatchMayLight(const SurfacePatch& patch, const FaceReach& reach, const FaceLightWork& work) {
  if (!(HighestOfBox(patch.low, patch.high, work.planeNormal, work.planeDist) > 0)) return false;
  if (!reach.judged) return true;
  if (!(HighestSamplePoint(reach, work, patch.normal, patch.planeDist) > 0)) return false;
  return !(DistanceBetweenBoxes(patch.low, patch.high, reach.region.low, reach.region.high) > reach.reach);
}

bool EmitterMayLight(const SurfaceEmitter& emitter, const FaceReach& reach, const FaceLightWork& work) {
  if (!(Vec3Dot(emitter.origin, work.planeNormal) - work.planeDist > 0)) return false;
  return !reach.judged || !(DistanceToBox(emitter.origin, reach.region.low, reach.region.high) > reach.reach);
}

bool AnyEmitterMayLight(const SurfaceLight& light, const FaceReach& reach, const FaceLightWork& work) {
  if (reach.judged && DistanceBetweenBoxes(light.low, light.high, reach.region.low, reach.region.high) > reach.reach) {
    return false;
  }
  for (const SurfacePatch& patch : light.patches) {
    if (!PatchMayLight(patch, reach, work)) continue;
    const SurfaceEmitter* emitters = light.emitters.data() + patch.firstEmitter;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      if (EmitterMayLight(emitters[k], reach, work)) return true;
    }
  }
  return false;
}

// Adds one emitter's values to the light's sums: only where it and the
// point face each other, the value is above 0 and the line between them is
// clear. The line test comes last, where it decides something.
void AddEmitter(const SurfaceLight& light, const SurfaceEmitter& emitter, const Vec3& normal, const TraceTree& tree,
                const LightSettings& settings, FaceLightWork& work, double* sums) {
  const double scale = settings.distanceScale * light.distanceFactor;
  const Vec3& e = emitter.origin;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& p = work.samplePoints[i];
    const Vec3 d = Vec3Subtract(p, e);
    const double outward = Vec3Dot(d, normal);
    if (!(outward > 0)) continue;
    const double inward = -Vec3Dot(d, work.planeNormal);
    if (!(inward > 0)) continue;
    const double length = PointDistance(e, p);
    const double value =
        ((EmitterFalloff(light, length * scale) * (inward / length)) * (outward / length)) * emitter.share;
    if (!(value > 0)) continue;
    if (!settings.fastScan) {
      work.contributionLineTests += 1;
      if (TestLineOfSight(tree, e, p) == 0) continue;
    }
    sums[i] += value;
  }
}

}  // namespace

bool SurfaceLightMayLightFace(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work) {
  return AnyEmitterMayLight(light, ReachOf(light, settings, work), work);
}

Status AddSurfaceLightToFace(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                             const InterruptCheck& interrupt, FaceLightWork& work) {
  const FaceReach reach = ReachOf(light, settings, work);
  if (!AnyEmitterMayLight(light, reach, work)) return Status();
  const StyleSlot slot = OpenStyleSlot(work, light.style);
  if (slot.index < 0) return Status();

  // The emitters are summed first: the clamp, the colour and dirt apply to
  // the light as a whole.
  double sums[MAX_SAMPLE_POINTS];
  for (int32_t i = 0; i < work.pointCount; ++i) sums[i] = 0;
  int32_t sinceLook = 0;
  for (const SurfacePatch& patch : light.patches) {
    if (!PatchMayLight(patch, reach, work)) continue;
    const SurfaceEmitter* emitters = light.emitters.data() + patch.firstEmitter;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      if (!EmitterMayLight(emitters[k], reach, work)) continue;
      if (++sinceLook == kEmittersBetweenLooks) {
        sinceLook = 0;
        if (interrupt.Pending()) return Status::Interrupted();
      }
      AddEmitter(light, emitters[k], patch.normal, tree, settings, work, sums);
    }
  }

  const double clamp = 2.0 * light.level;
  const bool dirty = DarkenedByDirt(work, light.dirtExempt);
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    if (!(sums[i] > 0)) continue;
    double value = sums[i] > clamp ? clamp : sums[i];
    value = value * settings.scale;
    if (AddToSample(work, slot.index, i, value, light.colour, dirty)) litFace = true;
  }
  CloseStyleSlot(work, slot, light.style, litFace);
  return Status();
}
