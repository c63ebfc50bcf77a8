#include "lighting/surface_contribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lighting/polygon_view_factor.h"
#include "lighting/sample_region.h"
#include "lighting/style_slot.h"
#include "lighting/surface_clusters.h"
#include "lighting/surface_emitters.h"

namespace {

constexpr double kPi = 3.141592653589793;
// The clusters still to open at a point never outnumber the tree's depth
// by more than one, and a tree split at medians over a map's at most 65536
// emitters is 17 deep.
constexpr int kClusterStack = 64;
// Rounding in the sample points' heights above a plane, with room to spare.
constexpr double kHeightTolerance = 0.01;
// The last resort of the nudging moves a point up to 8 units along the
// face's plane; the region's box has room for 9.
constexpr double kLastResortStep = 9;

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

// A cluster wholly on or behind the face's plane lights none of its points.
bool ClusterAboveFace(const SurfaceCluster& cluster, const FaceLightWork& work) {
  return HighestOfBox(cluster.low, cluster.high, work.planeNormal, work.planeDist) > kHeightTolerance;
}

bool AnyEmitterMayLight(const SurfaceLight& light, const FaceReach& reach, const FaceLightWork& work) {
  if (light.clusters.empty()) return false;
  int32_t pending[kClusterStack];
  int depth = 0;
  pending[depth++] = 0;
  while (depth > 0) {
    const SurfaceCluster& cluster = light.clusters[static_cast<size_t>(pending[--depth])];
    if (!ClusterAboveFace(cluster, work)) continue;
    if (cluster.emitter < 0) {
      pending[depth++] = cluster.children[1];
      pending[depth++] = cluster.children[0];
      continue;
    }
    const SurfacePatch& patch = light.patches[static_cast<size_t>(cluster.patch)];
    if (PatchMayLight(patch, reach, work) &&
        EmitterMayLight(light, light.emitters[static_cast<size_t>(cluster.emitter)], work)) {
      return true;
    }
  }
  return false;
}

// The view factor from a point, its face looking along pointNormal, to a
// small glowing area of the given share at e, facing along normal, by the
// point rule: share x 1024 x cos a x cos b / (pi r^2), r after -dist; 0
// unless both cosines are above 0.
//
// A glowing face is taken as a Lambertian emitter of radiance L / pi per
// unit area: the irradiance it gives a point is L times the view factor
// from the point to the glowing area, the integral of cos a cos b / (pi r^2)
// over it, so a point that sees nothing but glowing face gets exactly L and
// a small distant piece area x cos a x cos b / (pi r^2) of it.
double PointRule(double share, const Vec3& e, const Vec3& normal, const Vec3& p, const Vec3& pointNormal,
                 double scale) {
  const Vec3 d = Vec3Subtract(p, e);
  const double outward = Vec3Dot(d, normal);
  if (!(outward > 0)) return 0;
  const double inward = -Vec3Dot(d, pointNormal);
  if (!(inward > 0)) return 0;
  const double length = Vec3Length(d);
  const double r = length * scale;
  return share * kEmitterCellArea * (inward / length) * (outward / length) / (kPi * r * r);
}

// Adds a view factor to a point's sum where the line between the point and
// the glowing face is clear; the line test comes last, where it decides
// something.
void AddSeen(const TraceTree& tree, const LightSettings& settings, const Vec3& from, int32_t i, double factor,
             FaceLightWork& work, double* sums) {
  if (!(factor > 0)) return;
  if (!settings.fastScan) {
    work.counts.contributionLineTests += 1;
    if (TestLineOfSight(tree, from, work.samplePoints[i]) == 0) return;
  }
  sums[i] += factor;
}

// Adds one emitter's view factor to the point's sum, when the point is in
// front of its face. Near its piece, where the point rule would be far off
// (and without bound as r goes to 0), the piece's view factor is taken
// whole; -dist scales r, so it divides by its square.
void AddEmitter(const SurfaceLight& light, const SurfaceEmitter& emitter, const Vec3& normal, const TraceTree& tree,
                const LightSettings& settings, int32_t i, FaceLightWork& work, double* sums) {
  const double scale = settings.distanceScale;
  const Vec3& e = emitter.origin;
  const Vec3& p = work.samplePoints[i];
  const Vec3 d = Vec3Subtract(p, e);
  if (!(Vec3Dot(d, normal) > 0)) return;
  Vec3 from;
  if (Vec3Length(d) < emitter.nearDistance) {
    Vec3 kept;
    const Vec3* corners = light.corners.data() + emitter.firstCorner;
    const double factor = PolygonViewFactor(p, work.planeNormal, corners, emitter.cornerCount, &kept);
    Vec3AddScaled(kept, kSightLift, normal, from);
    AddSeen(tree, settings, from, i, factor / (scale * scale), work, sums);
  } else {
    Vec3AddScaled(e, kSightLift, normal, from);
    AddSeen(tree, settings, from, i, PointRule(emitter.share, e, normal, p, work.planeNormal, scale), work, sums);
  }
}

// Adds the light's view factor at one point: from the root of its clusters
// down, a cluster far enough and facing the point one way is one emitter
// with one line test toward its sightTo; the others are opened. That test
// takes a partly hidden far cluster as all seen or all hidden; a far
// cluster fills a small solid angle, so the error stays within its share.
void AddClusters(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings, int32_t i,
                 FaceLightWork& work, double* sums) {
  const Vec3& p = work.samplePoints[i];
  int32_t pending[kClusterStack];
  int depth = 0;
  pending[depth++] = 0;
  while (depth > 0) {
    const SurfaceCluster& cluster = light.clusters[static_cast<size_t>(pending[--depth])];
    if (!ClusterAboveFace(cluster, work)) continue;
    if (cluster.emitter >= 0) {
      const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(cluster.emitter)];
      if (EmitterMayLight(light, emitter, work)) {
        AddEmitter(light, emitter, light.patches[static_cast<size_t>(cluster.patch)].normal, tree, settings, i, work,
                   sums);
      }
      continue;
    }
    if (FarCluster(cluster, p)) {
      AddSeen(tree, settings, cluster.sightTo, i,
              FarClusterViewFactor(cluster, p, work.planeNormal, settings.distanceScale), work, sums);
      continue;
    }
    pending[depth++] = cluster.children[1];
    pending[depth++] = cluster.children[0];
  }
}

// The view factor from each sample point to the glowing faces it sees,
// after -dist.
Status SumViewFactors(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                      const InterruptCheck& interrupt, FaceLightWork& work, double* sums) {
  for (int32_t i = 0; i < work.pointCount; ++i) {
    // A point costs at most a line test for each emitter it opens.
    if (interrupt.Pending()) return Status::Interrupted();
    sums[i] = 0;
    AddClusters(light, tree, settings, i, work, sums);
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
      if (Status s = SumViewFactors(light, tree, settings, interrupt, work, sums); !s.ok()) return s;
      summed = true;
    }
    // The colour and dirt apply to the template's light as a whole. The sum
    // needs no hold: a view factor is at most 1.
    const double level = keys.level;
    const bool dirty = DarkenedByDirt(work, keys.dirtExempt);
    bool litFace = false;
    for (int32_t i = 0; i < work.pointCount; ++i) {
      if (!(sums[i] > 0)) continue;
      const double value = (level * sums[i]) * settings.scale;
      if (AddToSample(work, slot.index, i, value, keys.colour, dirty)) litFace = true;
    }
    CloseStyleSlot(work, slot, keys.style, litFace);
  }
  return Status();
}

int64_t SurfaceLightLineTestsPerPoint(const LightSet& lights) {
  int64_t tests = 0;
  for (const SurfaceLight& light : lights.surfaces) tests += static_cast<int64_t>(light.emitters.size());
  return tests;
}

bool SurfaceLightsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  for (const SurfaceLight& light : inputs.lights.surfaces) {
    if (SurfaceLightMayLightFace(light, inputs.settings, work)) return true;
  }
  return false;
}

Status AddSurfaceLightsToFace(const LightingInputs& inputs, FaceLightWork& work) {
  for (const SurfaceLight& light : inputs.lights.surfaces) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    if (Status s = AddSurfaceLightToFace(light, inputs.tree, inputs.settings, inputs.interrupt, work); !s.ok()) return s;
  }
  return Status();
}
