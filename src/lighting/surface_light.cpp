#include "lighting/surface_light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lighting/polygon_view_factor.h"
#include "lighting/sample_region.h"
#include "lighting/sample_tent.h"
#include "lighting/sky_directions.h"
#include "lighting/sky_light.h"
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

// One emitter or cluster as a point takes it: its view factor, where the
// point sees it, and where the line test toward it ends.
struct SeenTerm {
  Vec3 from;
  double factor;
};

// One emitter's view factor at the point, when the point is in front of its
// face. Near its piece, where the point rule would be far off (and without
// bound as r goes to 0), the piece's view factor is taken whole; -dist
// scales r, so it divides by its square.
SeenTerm EmitterTerm(const SurfaceLight& light, const SurfaceEmitter& emitter, const Vec3& normal,
                     const LightSettings& settings, const Vec3& p, const Vec3& pointNormal) {
  const double scale = settings.distanceScale;
  const Vec3& e = emitter.origin;
  const Vec3 d = Vec3Subtract(p, e);
  SeenTerm term{e, 0};
  if (!(Vec3Dot(d, normal) > 0)) return term;
  if (Vec3Length(d) < emitter.nearDistance) {
    Vec3 kept;
    const Vec3* corners = light.corners.data() + emitter.firstCorner;
    const double factor = PolygonViewFactor(p, pointNormal, corners, emitter.cornerCount, &kept);
    Vec3AddScaled(kept, kSightLift, normal, term.from);
    term.factor = factor / (scale * scale);
  } else {
    Vec3AddScaled(e, kSightLift, normal, term.from);
    term.factor = PointRule(emitter.share, e, normal, p, pointNormal, scale);
  }
  return term;
}

// Walks the light's clusters for one point, from the root down: a cluster
// far enough and facing the point one way is one emitter with one line
// test toward its sightTo; the others are opened. That test takes a partly
// hidden far cluster as all seen or all hidden; a far cluster fills a small
// solid angle, so the error stays within its share. Each term above 0 goes
// to take, in a fixed order, until take answers false; false then.
template <typename Take>
bool WalkClusters(const SurfaceLight& light, const LightSettings& settings, const Vec3& p, const FaceLightWork& work,
                  Take&& take) {
  int32_t pending[kClusterStack];
  int depth = 0;
  pending[depth++] = 0;
  while (depth > 0) {
    const SurfaceCluster& cluster = light.clusters[static_cast<size_t>(pending[--depth])];
    if (!ClusterAboveFace(cluster, work)) continue;
    if (cluster.emitter >= 0) {
      const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(cluster.emitter)];
      if (EmitterMayLight(light, emitter, work)) {
        const SeenTerm term = EmitterTerm(light, emitter, light.patches[static_cast<size_t>(cluster.patch)].normal,
                                          settings, p, work.planeNormal);
        if (term.factor > 0 && !take(term)) return false;
      }
      continue;
    }
    if (FarCluster(cluster, p)) {
      const SeenTerm term{cluster.sightTo,
                          FarClusterViewFactor(cluster, p, work.planeNormal, settings.distanceScale)};
      if (term.factor > 0 && !take(term)) return false;
      continue;
    }
    pending[depth++] = cluster.children[1];
    pending[depth++] = cluster.children[0];
  }
  return true;
}

// How much of an emitter whose centroid lies at the given distance the
// near part takes exactly; the directions take the rest. Falling evenly
// from 1 at kNearFull to 0 at kNearReach, it spreads the seam between the
// two parts over a band, where the directions estimate a smooth share
// rather than the edge of a jagged ring of pieces.
double NearWeight(double distance) {
  return std::clamp((kNearReach - distance) / (kNearReach - kNearFull), 0.0, 1.0);
}

// Adds, at a point whose view the glowing faces fill too much for the
// clusters, the emitters whose centroids lie within kNearReach of it, each
// as EmitterTerm gives it times its NearWeight, with its line test; the
// tree's boxes pass by the rest.
void AddNearEmitters(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings, int32_t i,
                     FaceLightWork& work, double* sums) {
  const Vec3& p = work.samplePoints[i];
  int32_t pending[kClusterStack];
  int depth = 0;
  pending[depth++] = 0;
  while (depth > 0) {
    const SurfaceCluster& cluster = light.clusters[static_cast<size_t>(pending[--depth])];
    if (!ClusterAboveFace(cluster, work) || !(DistanceToBox(p, cluster.low, cluster.high) < kNearReach)) continue;
    if (cluster.emitter < 0) {
      pending[depth++] = cluster.children[1];
      pending[depth++] = cluster.children[0];
      continue;
    }
    const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(cluster.emitter)];
    const double weight = NearWeight(PointDistance(p, emitter.origin));
    if (!(weight > 0) || !EmitterMayLight(light, emitter, work)) continue;
    const SeenTerm term = EmitterTerm(light, emitter, light.patches[static_cast<size_t>(cluster.patch)].normal,
                                      settings, p, work.planeNormal);
    AddSeen(tree, settings, term.from, i, weight * term.factor, work, sums);
  }
}

// The share of the given directions from the point (every step-th from
// first) whose line meets a glowing piece before any solid, each counted
// by the part of its piece that AddNearEmitters leaves: 1 - NearWeight.
double FarShare(const SurfaceLight& light, const TraceTree& tree, const Vec3* directions, int32_t first,
                int32_t step, const Vec3& p, FaceLightWork& work) {
  int32_t followed = 0;
  double glowing = 0;
  for (int32_t k = first; k < kSurfaceDirections; k += step) {
    const Vec3& direction = directions[k];
    followed += 1;
    Vec3 end;
    Vec3AddScaled(p, kSkyReach, direction, end);
    Vec3 hit;
    work.counts.contributionLineTests += 1;
    const SegmentEnd stop = FirstStop(tree, p, end, &hit);
    const double reach = stop == SegmentEnd::kOpen ? kSkyReach : PointDistance(p, hit);
    // A glowing piece that lines pass through lies before the stop; one
    // that stops them, at it. A line that meets no solid (in a map without
    // a tree) sees whatever piece it meets first.
    int32_t e = -1;
    if (stop == SegmentEnd::kOpen) {
      e = FirstEmitterAlong(light, light.clusters, p, direction, kSkyReach);
    } else {
      e = FirstEmitterAlong(light, light.clearClusters, p, direction, reach + kStopSlack);
      if (e < 0) e = EmitterAtStop(light, hit, direction);
    }
    if (e < 0) continue;
    glowing += 1 - NearWeight(PointDistance(p, light.emitters[static_cast<size_t>(e)].origin));
  }
  return glowing / followed;
}

// Adds to each point the far part of its view factor, divided by the
// square of -dist's factor as every view factor is. The points of each
// block of 2 x 2 neighbours on the face's grid share the directions: the
// one in row r and column c follows those numbered 2 (r mod 2) + (c mod 2)
// modulo 4, and a tent over 3 x 3 points (weights 1 2 1 on each axis)
// gives each quarter a quarter of the weight, so each point's far part
// stands for all kSurfaceDirections at the cost of a quarter. The far
// glowing faces lie kNearReach or more away, so their light changes little
// over the tent's two luxels. Points that are not the face's grid (none in
// a run) follow every direction.
Status AddFarDirections(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                        const InterruptCheck& interrupt, const Vec3* directions, FaceLightWork& work, double* sums) {
  const double scale = settings.distanceScale;
  const SampleGridLayout grid = GridLayoutOf(work, settings.extraSampling);
  const bool shared = grid.columns > 0 && grid.rows > 0 && grid.columns * grid.rows == work.pointCount;
  if (!shared) {
    for (int32_t i = 0; i < work.pointCount; ++i) {
      if (interrupt.Pending()) return Status::Interrupted();
      sums[i] += FarShare(light, tree, directions, 0, 1, work.samplePoints[i], work) / (scale * scale);
    }
    return Status();
  }
  const int32_t columns = grid.columns, rows = grid.rows;
  double far[MAX_SAMPLE_POINTS];
  for (int32_t i = 0; i < work.pointCount; ++i) {
    if (interrupt.Pending()) return Status::Interrupted();
    const int32_t first = 2 * ((i / columns) % 2) + (i % columns) % 2;
    far[i] = FarShare(light, tree, directions, first, 4, work.samplePoints[i], work);
  }
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) sums[r * columns + c] += TentMean(far, rows, columns, r, c) / (scale * scale);
  }
  return Status();
}

// The view factor from each sample point to the glowing faces it sees,
// after -dist. Where every point's walk of the clusters takes at most
// kMostClusterTerms terms, each point adds them, each with its line test;
// where some point would take more, the glowing faces fill much of the
// face's view, where the directions estimate them well, and every point
// takes the near emitters and the far directions instead. The whole face
// takes one way or the other: the two ways differ by up to a few
// directions' shares, and points that changed from one to the other would
// leave a speckle. The points are walked in order, each tested as soon as
// it is walked, so the walk is not repeated; a point that turns the face
// to the directions leaves the line tests of the points before it unused,
// at most kMostClusterTerms each. Either way a point costs a bounded
// number of line tests, besides the emitters within kNearReach.
Status SumViewFactors(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                      const InterruptCheck& interrupt, FaceLightWork& work, double* sums) {
  SeenTerm terms[kMostClusterTerms];
  bool byClusters = true;
  for (int32_t i = 0; i < work.pointCount && byClusters; ++i) {
    if (interrupt.Pending()) return Status::Interrupted();
    sums[i] = 0;
    const Vec3& p = work.samplePoints[i];
    // Without line tests the walk costs little however far it goes.
    if (settings.fastScan) {
      WalkClusters(light, settings, p, work, [&](const SeenTerm& term) {
        sums[i] += term.factor;
        return true;
      });
      continue;
    }
    int32_t count = 0;
    byClusters = WalkClusters(light, settings, p, work, [&](const SeenTerm& term) {
      if (count == kMostClusterTerms) return false;
      terms[count++] = term;
      return true;
    });
    if (!byClusters) break;
    for (int32_t k = 0; k < count; ++k) AddSeen(tree, settings, terms[k].from, i, terms[k].factor, work, sums);
  }
  if (byClusters) return Status();
  Vec3 directions[kSurfaceDirections];
  CosineDirectionsAbout(work.planeNormal, kSurfaceDirections, directions);
  for (int32_t i = 0; i < work.pointCount; ++i) {
    if (interrupt.Pending()) return Status::Interrupted();
    sums[i] = 0;
    AddNearEmitters(light, tree, settings, i, work, sums);
  }
  return AddFarDirections(light, tree, settings, interrupt, directions, work, sums);
}

double GlowOf(const SurfaceKeys& keys, const LightSettings& settings, int32_t channel) {
  return keys.level * keys.colour.part[channel] * settings.scale;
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
  for (const SurfaceLight& light : lights.surfaces) {
    const int64_t emitters = static_cast<int64_t>(light.emitters.size());
    // A face that turns to the directions may have spent the clusters' terms
    // on its first points before it turned.
    tests += emitters + (emitters > kMostClusterTerms ? kMostClusterTerms + kSurfaceDirections / 4 : 0);
  }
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

void OpenGlowSlots(const LightSet& lights, const LightSettings& settings, FaceLightWork& work) {
  const int32_t glowing = lights.glowing.LightOf(work.faceIndex);
  if (glowing < 0) return;
  for (const SurfaceKeys& keys : lights.surfaces[static_cast<size_t>(glowing)].templates) {
    const StyleSlot slot = OpenStyleSlot(work, keys.style);
    if (slot.index < 0) continue;
    bool lifts = false;
    for (int32_t c = 0; c < ChannelsOf(work); ++c) lifts = lifts || GlowOf(keys, settings, c) > 1;
    CloseStyleSlot(work, slot, keys.style, lifts);
  }
}

void GlowFloorOf(const LightSet& lights, const LightSettings& settings, int32_t face, int32_t style,
                 double floor[kColourChannels]) {
  std::fill(floor, floor + kColourChannels, 0.0);
  const int32_t glowing = lights.glowing.LightOf(face);
  if (glowing < 0) return;
  for (const SurfaceKeys& keys : lights.surfaces[static_cast<size_t>(glowing)].templates) {
    if (keys.style != style) continue;
    for (int32_t c = 0; c < kColourChannels; ++c) floor[c] = std::max(floor[c], GlowOf(keys, settings, c));
  }
}

bool GlowMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  return inputs.lights.glowing.LightOf(work.faceIndex) >= 0;
}

Status AddGlowToFace(const LightingInputs& inputs, FaceLightWork& work) {
  OpenGlowSlots(inputs.lights, inputs.settings, work);
  return Status();
}
