#include "lighting/surface_contribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lighting/light_reach.h"
#include "lighting/polygon_view_factor.h"
#include "lighting/style_slot.h"
#include "lighting/surface_emitters.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Ctrl+C is looked for after this many emitters: each costs at most the
// face's points times a line test.
constexpr int32_t kEmittersBetweenLooks = 64;
// Rounding in the sample points' heights above a plane, with room to spare.
constexpr double kHeightTolerance = 0.01;
// The last resort of the nudging moves a point up to 8 units along the
// face's plane; the region's box has room for 9.
constexpr double kLastResortStep = 9;
// The line between a point and an emitter ends this far in front of the
// glowing face: on the face itself it could end inside the solid behind
// it, and points 1 unit away must still see it.
constexpr double kSightLift = 0.25;

// What the face's region tells about the emitters of one light.
struct FaceReach {
  bool judged;  // false: only the plane tests apply
  SampleRegion region;
};

FaceReach ReachOf(const LightSettings& settings, const FaceLightWork& work) {
  FaceReach reach{};
  reach.judged = JudgeableRegionOf(work, settings, reach.region);
  return reach;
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

// A face in the plane of a glowing face, or behind it, gets nothing from
// it: the tolerance keeps the rounding of a shared plane from opening slots.
bool PatchMayLight(const SurfacePatch& patch, const FaceReach& reach, const FaceLightWork& work) {
  if (!(HighestOfBox(patch.low, patch.high, work.planeNormal, work.planeDist) > kHeightTolerance)) return false;
  return !reach.judged || HighestSamplePoint(reach, work, patch.normal, patch.planeDist) > 0;
}

bool EmitterMayLight(const SurfaceLight& light, const SurfaceEmitter& emitter, const FaceLightWork& work) {
  const Vec3* corners = light.corners.data() + emitter.firstCorner;
  for (int32_t c = 0; c < emitter.cornerCount; ++c) {
    if (Vec3Dot(corners[c], work.planeNormal) - work.planeDist > kHeightTolerance) return true;
  }
  return false;
}

bool AnyEmitterMayLight(const SurfaceLight& light, const FaceReach& reach, const FaceLightWork& work) {
  for (const SurfacePatch& patch : light.patches) {
    if (!PatchMayLight(patch, reach, work)) continue;
    const SurfaceEmitter* emitters = light.emitters.data() + patch.firstEmitter;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      if (EmitterMayLight(light, emitters[k], work)) return true;
    }
  }
  return false;
}

// Adds one emitter's view factors to the sums, where the point lies in
// front of the glowing face, the factor is above 0 and the line between
// them is clear. The line test comes last, where it decides something.
//
// A glowing face is taken as a Lambertian emitter of radiance L / pi per
// unit area: the irradiance it gives a point is L times the view factor
// from the point to the glowing area, the integral of cos a cos b / (pi r^2)
// over it, so a point that sees nothing but glowing face gets exactly L and
// a small distant piece area x cos a x cos b / (pi r^2) of it. Each emitter
// stands for its piece by that rule; near the piece, where a point rule
// would be far off (and without bound as r goes to 0), the piece's view
// factor is taken whole. -dist scales r, so it divides by its square.
void AddEmitter(const SurfaceLight& light, const SurfaceEmitter& emitter, const Vec3& normal, const TraceTree& tree,
                const LightSettings& settings, FaceLightWork& work, double* sums) {
  const double scale = settings.distanceScale;
  const Vec3& e = emitter.origin;
  const Vec3* corners = light.corners.data() + emitter.firstCorner;
  Vec3 sightFrom;
  Vec3AddScaled(e, kSightLift, normal, sightFrom);
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& p = work.samplePoints[i];
    const Vec3 d = Vec3Subtract(p, e);
    const double outward = Vec3Dot(d, normal);
    if (!(outward > 0)) continue;
    const double length = Vec3Length(d);
    double value = 0;  // the view factor, after -dist
    Vec3 from = sightFrom;
    if (length < emitter.nearDistance) {
      Vec3 kept;
      const double factor = PolygonViewFactor(p, work.planeNormal, corners, emitter.cornerCount, &kept);
      if (!(factor > 0)) continue;
      value = factor / (scale * scale);
      Vec3AddScaled(kept, kSightLift, normal, from);
    } else {
      const double inward = -Vec3Dot(d, work.planeNormal);
      if (!(inward > 0)) continue;
      const double r = length * scale;
      value = emitter.share * kEmitterCellArea * (inward / length) * (outward / length) / (kPi * r * r);
    }
    if (!(value > 0)) continue;
    if (!settings.fastScan) {
      work.contributionLineTests += 1;
      if (TestLineOfSight(tree, from, p) == 0) continue;
    }
    sums[i] += value;
  }
}

// The view factor from each sample point to the glowing faces it sees,
// after -dist.
Status SumViewFactors(const SurfaceLight& light, const FaceReach& reach, const TraceTree& tree,
                      const LightSettings& settings, const InterruptCheck& interrupt, FaceLightWork& work,
                      double* sums) {
  for (int32_t i = 0; i < work.pointCount; ++i) sums[i] = 0;
  int32_t sinceLook = 0;
  for (const SurfacePatch& patch : light.patches) {
    if (!PatchMayLight(patch, reach, work)) continue;
    const SurfaceEmitter* emitters = light.emitters.data() + patch.firstEmitter;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      if (!EmitterMayLight(light, emitters[k], work)) continue;
      if (++sinceLook == kEmittersBetweenLooks) {
        sinceLook = 0;
        if (interrupt.Pending()) return Status::Interrupted();
      }
      AddEmitter(light, emitters[k], patch.normal, tree, settings, work, sums);
    }
  }
  return Status();
}

}  // namespace

bool SurfaceLightMayLightFace(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work) {
  return AnyEmitterMayLight(light, ReachOf(settings, work), work);
}

Status AddSurfaceLightToFace(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                             const InterruptCheck& interrupt, FaceLightWork& work) {
  const FaceReach reach = ReachOf(settings, work);
  if (!AnyEmitterMayLight(light, reach, work)) return Status();

  // The view factors are summed once for all the texture's templates; a
  // template that finds no slot still leaves them to the next one.
  double sums[MAX_SAMPLE_POINTS];
  bool summed = false;
  for (const SurfaceKeys& keys : light.templates) {
    const StyleSlot slot = OpenStyleSlot(work, keys.style);
    if (slot.index < 0) continue;
    if (!summed) {
      if (Status s = SumViewFactors(light, reach, tree, settings, interrupt, work, sums); !s.ok()) return s;
      summed = true;
    }
    // The colour and dirt apply to the template's light as a whole. The sum
    // needs no hold: a view factor is at most 1.
    const double level = keys.level;
    const bool dirty = DarkenedByDirt(work, keys.dirtExempt);
    double* values = work.slotValues[slot.index];
    bool litFace = false;
    for (int32_t i = 0; i < work.pointCount; ++i) {
      if (!(sums[i] > 0)) continue;
      const double value = (level * sums[i]) * keys.brightnessFactor;
      if (AddToSample(work, values, i, value, dirty)) litFace = true;
    }
    CloseStyleSlot(work, slot, keys.style, litFace);
  }
  return Status();
}
