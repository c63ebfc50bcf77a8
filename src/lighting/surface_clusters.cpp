#include "lighting/surface_clusters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lighting/surface_emitters.h"
#include "lighting/trace_tree.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Seen from kFarClusterRadii radii, the directions toward the points of a
// cluster differ from the direction toward its centroid by at most this.
const double kPositionSpread = std::asin(1 / kFarClusterRadii);
// The faces of work between two looks for Ctrl+C: each costs well under a
// microsecond.
constexpr int64_t kFacesBetweenLooks = 4096;

double Axis(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

double AngleBetween(const Vec3& a, const Vec3& b) { return std::acos(std::clamp(Vec3Dot(a, b), -1.0, 1.0)); }

// What a cluster's facing allows, once its spread is known.
void SetReach(SurfaceCluster& cluster) {
  // Faces that look one way are all in front of a point in front of their
  // area-weighted plane, but for grazing points, whose light is small.
  const double frontLimit = kPi / 2 - cluster.spread - (cluster.spread > 0 ? kPositionSpread : 0);
  cluster.frontCosine = frontLimit > 0 ? std::cos(frontLimit) : 2;
  cluster.spreadReach = 4 * cluster.spread * cluster.radius / kSpreadError;
  cluster.backCosine = cluster.spread < kPi / 2 ? std::sin(cluster.spread) : 2;
}

// One emitter as the tree sees it.
struct ClusterItem {
  Vec3 low;  // the box around its piece's corners
  Vec3 high;
  Vec3 origin;
  Vec3 normal;
  double share;
  double planeDist;
  double radius;
  int32_t emitter;
  int32_t patch;
};

SurfaceCluster LeafOf(const ClusterItem& item) {
  SurfaceCluster leaf{};
  leaf.low = item.low;
  leaf.high = item.high;
  leaf.centroid = item.origin;
  leaf.share = item.share;
  Vec3Scale(item.normal, item.share, leaf.areaNormal);
  leaf.planeSum = item.share * item.planeDist;
  leaf.axis = item.normal;
  leaf.radius = item.radius;
  leaf.spread = 0;
  Vec3AddScaled(item.origin, kSightLift, item.normal, leaf.sightTo);
  leaf.emitter = item.emitter;
  leaf.patch = item.patch;
  leaf.children[0] = leaf.children[1] = -1;
  SetReach(leaf);
  return leaf;
}

SurfaceCluster BranchOf(const SurfaceCluster& a, const SurfaceCluster& b) {
  SurfaceCluster branch{};
  branch.low = Vec3{std::min(a.low.x, b.low.x), std::min(a.low.y, b.low.y), std::min(a.low.z, b.low.z)};
  branch.high = Vec3{std::max(a.high.x, b.high.x), std::max(a.high.y, b.high.y), std::max(a.high.z, b.high.z)};
  branch.share = a.share + b.share;
  Vec3 weighted;
  Vec3Scale(a.centroid, a.share, weighted);
  Vec3AddScaled(weighted, b.share, b.centroid, weighted);
  Vec3Scale(weighted, 1 / branch.share, branch.centroid);
  branch.areaNormal = Vec3{a.areaNormal.x + b.areaNormal.x, a.areaNormal.y + b.areaNormal.y,
                           a.areaNormal.z + b.areaNormal.z};
  branch.planeSum = a.planeSum + b.planeSum;
  branch.radius = std::max(Vec3Length(Vec3Subtract(a.centroid, branch.centroid)) + a.radius,
                           Vec3Length(Vec3Subtract(b.centroid, branch.centroid)) + b.radius);
  branch.axis = branch.areaNormal;
  const double length = Vec3Length(branch.axis);
  // Normals that all but cancel give no direction to face.
  if (length > 1e-6 * branch.share) {
    Vec3Normalize(branch.axis);
    branch.spread = std::min(kPi, std::max(AngleBetween(branch.axis, a.axis) + a.spread,
                                           AngleBetween(branch.axis, b.axis) + b.spread));
  } else {
    branch.spread = kPi;
  }
  const double toA = Vec3Length(Vec3Subtract(a.sightTo, branch.centroid));
  const double toB = Vec3Length(Vec3Subtract(b.sightTo, branch.centroid));
  branch.sightTo = toA <= toB ? a.sightTo : b.sightTo;
  branch.emitter = branch.patch = -1;
  SetReach(branch);
  return branch;
}

struct ClusterBuild {
  const InterruptCheck& interrupt;
  std::vector<SurfaceCluster>& clusters;
  std::vector<ClusterItem> items;  // regrouped as the tree splits them
  int64_t sinceLook = 0;

  // The cluster of order[first, end), stored before its children.
  Status Build(size_t first, size_t end, int32_t& made) {
    sinceLook += static_cast<int64_t>(end - first);
    if (sinceLook >= kFacesBetweenLooks) {
      sinceLook = 0;
      if (interrupt.Pending()) return Status::Interrupted();
    }
    made = static_cast<int32_t>(clusters.size());
    if (end - first == 1) {
      clusters.push_back(LeafOf(items[first]));
      return Status();
    }
    clusters.emplace_back();
    const size_t middle = first + (end - first) / 2;
    const int key = SplitKey(first, end);
    auto value = [&](const ClusterItem& item) {
      return key < 3 ? Axis(item.origin, key) : Axis(item.normal, key - 3);
    };
    // Ties are broken by emitter order, so the tree is the same on every run.
    std::nth_element(items.begin() + static_cast<std::ptrdiff_t>(first),
                     items.begin() + static_cast<std::ptrdiff_t>(middle),
                     items.begin() + static_cast<std::ptrdiff_t>(end), [&](const ClusterItem& x, const ClusterItem& y) {
                       const double vx = value(x), vy = value(y);
                       return vx < vy || (vx == vy && x.emitter < y.emitter);
                     });
    int32_t children[2];
    if (Status s = Build(first, middle, children[0]); !s.ok()) return s;
    if (Status s = Build(middle, end, children[1]); !s.ok()) return s;
    SurfaceCluster branch = BranchOf(clusters[static_cast<size_t>(children[0])],
                                     clusters[static_cast<size_t>(children[1])]);
    // The children's radii bound it too, but loosely, and each tenth of a
    // radius costs distant points a line test more.
    double radius = 0;
    for (size_t k = first; k < end; ++k) {
      radius = std::max(radius, Vec3Length(Vec3Subtract(items[k].origin, branch.centroid)) + items[k].radius);
    }
    branch.radius = std::min(branch.radius, radius);
    SetReach(branch);
    branch.children[0] = children[0];
    branch.children[1] = children[1];
    clusters[static_cast<size_t>(made)] = branch;
    return Status();
  }

  // The way the faces differ most: 0 to 2 their centroids along x, y, z; 3
  // to 5 their normals' components, weighed by the group's size, so that
  // faces turned apart are split before neighbours.
  int SplitKey(size_t first, size_t end) const {
    double low[6], high[6];
    std::fill(low, low + 6, HUGE_VAL);
    std::fill(high, high + 6, -HUGE_VAL);
    for (size_t k = first; k < end; ++k) {
      const ClusterItem& item = items[k];
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], Axis(item.low, axis));
        high[axis] = std::max(high[axis], Axis(item.high, axis));
        low[3 + axis] = std::min(low[3 + axis], Axis(item.normal, axis));
        high[3 + axis] = std::max(high[3 + axis], Axis(item.normal, axis));
      }
    }
    const double size = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                                  (high[2] - low[2]) * (high[2] - low[2]));
    int best = 0;
    double widest = -1;
    for (int key = 0; key < 6; ++key) {
      const double width = (high[key] - low[key]) * (key < 3 ? 1 : size);
      if (width > widest) widest = width, best = key;
    }
    return best;
  }
};

}  // namespace

namespace {

// The tree over the emitters of the patches that seeThrough selects, or of
// all of them.
Status BuildTree(const InterruptCheck& interrupt, SurfaceLight& light, bool seeThroughOnly,
                 std::vector<SurfaceCluster>& clusters) {
  clusters.clear();
  ClusterBuild build{interrupt, clusters, {}};
  for (size_t p = 0; p < light.patches.size(); ++p) {
    const SurfacePatch& patch = light.patches[p];
    if (seeThroughOnly && !patch.seeThrough) continue;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      const int32_t e = patch.firstEmitter + k;
      const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(e)];
      ClusterItem item{};
      item.low = item.high = emitter.origin;
      for (int32_t c = 0; c < emitter.cornerCount; ++c) {
        const Vec3& corner = light.corners[static_cast<size_t>(emitter.firstCorner + c)];
        item.low = Vec3{std::min(item.low.x, corner.x), std::min(item.low.y, corner.y), std::min(item.low.z, corner.z)};
        item.high =
            Vec3{std::max(item.high.x, corner.x), std::max(item.high.y, corner.y), std::max(item.high.z, corner.z)};
      }
      item.origin = emitter.origin;
      item.normal = patch.normal;
      item.share = emitter.share;
      item.planeDist = patch.planeDist;
      item.radius = emitter.nearDistance / kWholePieceRadii;
      item.emitter = e;
      item.patch = static_cast<int32_t>(p);
      build.items.push_back(item);
    }
  }
  if (build.items.empty()) return Status();
  clusters.reserve(2 * build.items.size() - 1);
  int32_t root = 0;
  return build.Build(0, build.items.size(), root);
}

}  // namespace

Status BuildSurfaceClusters(const InterruptCheck& interrupt, SurfaceLight& light) {
  if (Status s = BuildTree(interrupt, light, false, light.clusters); !s.ok()) return s;
  return BuildTree(interrupt, light, true, light.clearClusters);
}

bool FarCluster(const SurfaceCluster& cluster, const Vec3& point) {
  const Vec3 d = Vec3Subtract(point, cluster.centroid);
  const double length = Vec3Length(d);
  if (!(length >= kFarClusterRadii * cluster.radius)) return false;
  const double along = Vec3Dot(d, cluster.axis);
  return along > cluster.frontCosine * length && along >= cluster.spreadReach;
}

double FarClusterViewFactor(const SurfaceCluster& cluster, const Vec3& point, const Vec3& pointNormal,
                            double distanceScale) {
  const Vec3 d = Vec3Subtract(point, cluster.centroid);
  const double outward = Vec3Dot(point, cluster.areaNormal) - cluster.planeSum;
  if (!(outward > 0)) return 0;
  const double inward = -Vec3Dot(d, pointNormal);
  if (!(inward > 0)) return 0;
  const double length = Vec3Length(d);
  const double r = length * distanceScale;
  return kEmitterCellArea * (inward / length) * (outward / length) / (kPi * r * r);
}

namespace {

// The pieces' boxes are flat on their plane's axis; this much room keeps a
// line through such a box from slipping past it in the rounding.
constexpr double kBoxMargin = 1.0 / 64;
// A line that meets a piece's plane this near one of its edges counts as
// meeting the piece, so no line slips between two pieces that share an edge.
constexpr double kEdgeMargin = 1.0 / 1024;
// The line test's walk reaches at most this many clusters ahead of the one
// it reads: the tree's depth, with room to spare.
constexpr int kLineStack = 64;

// Where start + t direction, 0 <= t <= reach, enters the box widened by
// kBoxMargin: the least such t, or HUGE_VAL when it misses the box;
// inverse is 1 / direction on each axis.
double LineEntersBox(const Vec3& start, const Vec3& inverse, double reach, const Vec3& low, const Vec3& high) {
  double enter = 0, leave = reach;
  for (int axis = 0; axis < 3; ++axis) {
    const double s = Axis(start, axis);
    const double lo = Axis(low, axis) - kBoxMargin;
    const double hi = Axis(high, axis) + kBoxMargin;
    const double inv = Axis(inverse, axis);
    if (std::isinf(inv)) {
      if (s < lo || s > hi) return HUGE_VAL;
      continue;
    }
    double t0 = (lo - s) * inv;
    double t1 = (hi - s) * inv;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return HUGE_VAL;
  }
  return enter;
}

// Whether every face of the cluster turns its back to a line along the
// direction (or lies along it), so that the line meets none of them on
// its lit side: its normals lie within spread of axis, and the direction
// is at least spread past square to axis.
bool AllBacksToward(const SurfaceCluster& cluster, const Vec3& direction) {
  return Vec3Dot(direction, cluster.axis) >= cluster.backCosine;
}

// Whether the point, on the plane of the convex polygon, lies within its
// edges (or within kEdgeMargin of them), whichever way its corners turn.
bool WithinPiece(const Vec3* corners, int32_t count, const Vec3& normal, const Vec3& point) {
  bool anyLeft = false, anyRight = false;
  for (int32_t c = 0; c < count; ++c) {
    const Vec3& a = corners[c];
    const Vec3 edge = Vec3Subtract(corners[(c + 1) % count], a);
    const double length = Vec3Length(edge);
    if (!(length > 0)) continue;
    const double side = Vec3Dot(Vec3Cross(edge, Vec3Subtract(point, a)), normal) / length;
    if (side > kEdgeMargin) anyLeft = true;
    if (side < -kEdgeMargin) anyRight = true;
    if (anyLeft && anyRight) return false;
  }
  return true;
}

}  // namespace

int32_t FirstEmitterAlong(const SurfaceLight& light, const std::vector<SurfaceCluster>& clusters, const Vec3& start,
                          const Vec3& direction, double reach) {
  if (clusters.empty()) return -1;
  const Vec3 inverse{1 / direction.x, 1 / direction.y, 1 / direction.z};
  double nearest = reach;
  int32_t found = -1;
  // Each cluster still to read, with where the line enters its box: a
  // piece met meanwhile may lie nearer.
  struct Pending {
    int32_t cluster;
    double enter;
  };
  Pending pending[kLineStack];
  int depth = 0;
  const SurfaceCluster& root = clusters[0];
  pending[depth++] = Pending{0, LineEntersBox(start, inverse, nearest, root.low, root.high)};
  while (depth > 0) {
    const Pending next = pending[--depth];
    if (!(next.enter < nearest)) continue;
    const SurfaceCluster& cluster = clusters[static_cast<size_t>(next.cluster)];
    if (AllBacksToward(cluster, direction)) continue;
    if (cluster.emitter < 0) {
      // The nearer child first: a piece met there shortens the line for
      // the other.
      Pending a{cluster.children[0], 0}, b{cluster.children[1], 0};
      const SurfaceCluster& ca = clusters[static_cast<size_t>(a.cluster)];
      const SurfaceCluster& cb = clusters[static_cast<size_t>(b.cluster)];
      a.enter = LineEntersBox(start, inverse, nearest, ca.low, ca.high);
      b.enter = LineEntersBox(start, inverse, nearest, cb.low, cb.high);
      if (b.enter < a.enter) std::swap(a, b);
      pending[depth++] = b;
      pending[depth++] = a;
      continue;
    }
    const SurfacePatch& patch = light.patches[static_cast<size_t>(cluster.patch)];
    const double toward = Vec3Dot(direction, patch.normal);
    if (!(toward < 0)) continue;  // its back, or along its plane
    const double t = (patch.planeDist - Vec3Dot(start, patch.normal)) / toward;
    // Ties keep the piece met first, so the answer is the same every time.
    if (!(t > 0 && t < nearest)) continue;
    Vec3 point;
    Vec3AddScaled(start, t, direction, point);
    const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(cluster.emitter)];
    if (!WithinPiece(light.corners.data() + emitter.firstCorner, emitter.cornerCount, patch.normal, point)) continue;
    nearest = t;
    found = cluster.emitter;
  }
  return found;
}

int32_t EmitterAtStop(const SurfaceLight& light, const Vec3& point, const Vec3& direction) {
  const int32_t face = light.stoppingFaces.FaceAt(point, direction);
  if (face < 0) return -1;
  const auto patch = std::lower_bound(light.patches.begin(), light.patches.end(), face,
                                      [](const SurfacePatch& p, int32_t f) { return p.face < f; });
  if (patch == light.patches.end() || patch->face != face) return -1;
  // The cell of the face's grid that holds the point, held to the face's
  // cells at its edges.
  int32_t column = 0, row = 0;
  if (patch->spacing != kWholeFaces) {
    auto cell = [&](int k, double first, int32_t count) {
      const double c = std::floor(Axis(point, patch->across[k]) / patch->spacing) - first;
      return c > 0 ? static_cast<int32_t>(std::min(c, static_cast<double>(count - 1))) : 0;
    };
    column = cell(0, patch->firstU, patch->columns);
    row = cell(1, patch->firstV, patch->rows);
  }
  const int32_t e = light.cellEmitters[static_cast<size_t>(patch->firstCell + row * patch->columns + column)];
  if (e >= 0) return e;
  // A cell the face only touches, by the locator's margin: the piece
  // nearest the point.
  int32_t nearest = -1;
  double nearestDistance = HUGE_VAL;
  for (int32_t k = 0; k < patch->emitterCount; ++k) {
    const double distance = PointDistance(point, light.emitters[static_cast<size_t>(patch->firstEmitter + k)].origin);
    if (distance < nearestDistance) nearestDistance = distance, nearest = patch->firstEmitter + k;
  }
  return nearest;
}
