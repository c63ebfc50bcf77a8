#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bsp/bsp_format.h"
#include "lighting/trace_tree.h"

namespace {

constexpr int kFixedStackEntries = 64;
constexpr int kStackFull = -1;
constexpr int kMetSky = 2;

// The far half of a split segment, still to be walked.
struct TraceStackEntry {
  float end[3];
  int side;  // the side the near half went to
  int node;
};

// A general plane's dot product runs in double, left to right, and is
// rounded to float once; the subtraction of dist is float.
inline float GeneralPlaneDistance(const TraceNode& node, const float point[3]) {
  double dot = node.normal.x * point[0] + node.normal.y * point[1] + node.normal.z * point[2];
  return static_cast<float>(dot) - node.dist;
}

// The pending halves: a fixed array on the fast path, which reports when it
// is full, or a heap array that grows for the rare deeper walk.
struct FixedStack {
  TraceStackEntry entries[kFixedStackEntries];
  int depth = 0;
  TraceStackEntry* Push() { return depth < kFixedStackEntries ? &entries[depth++] : nullptr; }
  const TraceStackEntry* Pop() { return depth > 0 ? &entries[--depth] : nullptr; }
};

struct GrowingStack {
  std::vector<TraceStackEntry> entries;
  size_t depth = 0;
  TraceStackEntry* Push() {
    if (depth == entries.size()) entries.resize(entries.empty() ? 2 * kFixedStackEntries : 2 * entries.size());
    return &entries[depth++];
  }
  const TraceStackEntry* Pop() { return depth > 0 ? &entries[--depth] : nullptr; }
};

// Leaves are met in order along the segment. The line test passes through
// every leaf but a solid one; the sky test stops at the first solid or sky
// leaf and tells which. With kKeepHit the point where the walk entered that
// leaf is written to hit, and with kKeepCrossing to crossed the node on whose
// plane that point was found (kNoCrossing when it is start).
template <typename Stack, bool kStopAtSky, bool kKeepHit, bool kKeepCrossing>
int Walk(const TraceTree& tree, int32_t from, const float start[3], const float end[3], float* hit,
         int32_t* crossed) {
  const TraceNode* traceNodes = tree.nodes.data();
  float s[3] = {start[0], start[1], start[2]};
  float e[3] = {end[0], end[1], end[2]};
  Stack stack;
  int n = from;
  // The far half walked now began where the segment crossed this node's
  // plane.
  int32_t lastCrossed = kNoCrossing;
  for (;;) {
    while (n >= 0) {
      const TraceNode& node = traceNodes[n];
      // Signed distances of both ends, in the test's single precision; an
      // axial plane needs one subtraction per end.
      float t1, t2;
      if (static_cast<uint32_t>(node.type) <= 2) {
        t1 = s[node.type] - node.dist;
        t2 = e[node.type] - node.dist;
      } else {
        t1 = GeneralPlaneDistance(node, s);
        t2 = GeneralPlaneDistance(node, e);
      }
      // Float margins: no float lies between 0.1f and the double 0.1, so these
      // compare exactly as against the double would. The front test comes
      // first, so a segment within the margin at both ends goes front only.
      if (t1 > -0.1f && t2 > -0.1f) {
        n = node.children[0];
        continue;
      }
      if (t1 < 0.1f && t2 < 0.1f) {
        n = node.children[1];
        continue;
      }
      int side = t1 < 0 ? 1 : 0;
      TraceStackEntry* pushed = stack.Push();
      if (!pushed) return kStackFull;
      std::memcpy(pushed->end, e, sizeof e);
      pushed->side = side;
      pushed->node = n;
      // Kept as separate float operations: the build forbids fusing them, and
      // a fused multiply-add would move the crossing point.
      float f = t1 / (t1 - t2);
      e[0] = s[0] + f * (e[0] - s[0]);
      e[1] = s[1] + f * (e[1] - s[1]);
      e[2] = s[2] + f * (e[2] - s[2]);
      n = node.children[side];
    }

    if (kKeepHit && (n == CONTENTS_SOLID || (kStopAtSky && n == CONTENTS_SKY))) {
      std::memcpy(hit, s, sizeof s);
      if (kKeepCrossing) *crossed = lastCrossed;
    }
    if (n == CONTENTS_SOLID) return 0;
    if (kStopAtSky && n == CONTENTS_SKY) return kMetSky;
    std::memcpy(s, e, sizeof s);
    const TraceStackEntry* popped = stack.Pop();
    if (!popped) return 1;
    std::memcpy(e, popped->end, sizeof e);
    if (kKeepCrossing) lastCrossed = popped->node;
    n = traceNodes[popped->node].children[1 - popped->side];
  }
}

// Both tests walk in float, from the segment's ends rounded once. Splits
// happen only where a segment straddles a plane by more than the margin, so
// real maps stay far below 64 pending halves. A valid tree may still be
// deeper; such a walk is made again from the start on a heap stack bounded
// only by the tree's depth. The walk is deterministic, so the answer is the
// same.
template <bool kStopAtSky, bool kKeepHit = false, bool kKeepCrossing = false>
int WalkSegment(const TraceTree& tree, const Vec3& start, const Vec3& end, float* hit = nullptr,
                int32_t from = kTreeRoot, int32_t* crossed = nullptr) {
  // An empty tree holds only open space.
  if (tree.nodeCount <= 0) from = CONTENTS_EMPTY;
  const float s[3] = {static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z)};
  const float e[3] = {static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z)};
  int met = Walk<FixedStack, kStopAtSky, kKeepHit, kKeepCrossing>(tree, from, s, e, hit, crossed);
  if (met == kStackFull) met = Walk<GrowingStack, kStopAtSky, kKeepHit, kKeepCrossing>(tree, from, s, e, hit, crossed);
  return met;
}

// The plane distance of a node, as the walk finds it, at the corner of the
// box [low, high] that lies farthest behind the plane (highest: in front).
// Each step of the distance (products and sums rounded to nearest, the
// rounding to float, the subtraction) never decreases when a coordinate
// moves toward the plane's front, so no point of the box has a smaller
// (larger) distance.
float BoxCornerDistance(const TraceNode& node, const float low[3], const float high[3], bool highest) {
  if (static_cast<uint32_t>(node.type) <= 2) return (highest ? high : low)[node.type] - node.dist;
  const double n[3] = {node.normal.x, node.normal.y, node.normal.z};
  float corner[3];
  for (int axis = 0; axis < 3; ++axis) corner[axis] = (n[axis] >= 0) == highest ? high[axis] : low[axis];
  return GeneralPlaneDistance(node, corner);
}

}  // namespace

bool PointInSolid(const TraceTree& tree, const Vec3& point) {
  if (tree.nodeCount <= 0) return false;  // an empty tree holds only open space
  const float p[3] = {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
  // The sides still to look at: each node is met at most once, so the walk
  // stays within the tree's size however many planes the point lies on.
  std::vector<int32_t> pending{0};
  while (!pending.empty()) {
    int32_t n = pending.back();
    pending.pop_back();
    while (n >= 0) {
      const TraceNode& node = tree.nodes[static_cast<size_t>(n)];
      const float t = static_cast<uint32_t>(node.type) <= 2 ? p[node.type] - node.dist : GeneralPlaneDistance(node, p);
      const bool front = t > -0.1f;
      const bool back = t < 0.1f;
      if (front && back) pending.push_back(node.children[1]);
      n = front ? node.children[0] : node.children[1];
    }
    if (n != CONTENTS_SOLID) return false;
  }
  return true;
}

int TestLineOfSight(const TraceTree& tree, const Vec3& start, const Vec3& end) {
  return WalkSegment<false>(tree, start, end);
}

bool SegmentMeetsSky(const TraceTree& tree, const Vec3& start, const Vec3& end) {
  return WalkSegment<true>(tree, start, end) == kMetSky;
}

SegmentEnd FirstStop(const TraceTree& tree, const Vec3& start, const Vec3& end, Vec3* hit, int32_t* crossed) {
  float at[3] = {0, 0, 0};
  int32_t node = kNoCrossing;
  const int met = WalkSegment<true, true, true>(tree, start, end, at, kTreeRoot, &node);
  if (met != 1 && crossed != nullptr) *crossed = node;
  if (met == 1) return SegmentEnd::kOpen;
  *hit = Vec3{at[0], at[1], at[2]};
  return met == kMetSky ? SegmentEnd::kSky : SegmentEnd::kSolid;
}

int32_t DeepestNodeHolding(const TraceTree& tree, const Vec3& start, const Vec3& low, const Vec3& high) {
  if (tree.nodeCount <= 0) return kTreeRoot;
  // Rounding to float keeps order, so these bound the walk's own ends.
  const float s[3] = {static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z)};
  const float lo[3] = {static_cast<float>(low.x), static_cast<float>(low.y), static_cast<float>(low.z)};
  const float hi[3] = {static_cast<float>(high.x), static_cast<float>(high.y), static_cast<float>(high.z)};
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(lo[axis]) || !std::isfinite(hi[axis])) return kTreeRoot;
  }
  int32_t n = kTreeRoot;
  while (n >= 0) {
    const TraceNode& node = tree.nodes[static_cast<size_t>(n)];
    // The walk goes front when both ends are past -0.1 and looks at the
    // back only after that: a segment within the margin at both ends goes
    // front. Every segment starts at start, so all go back when start is
    // not past -0.1 and no end reaches 0.1.
    if (BoxCornerDistance(node, lo, hi, false) > -0.1f) {
      n = node.children[0];
      continue;
    }
    const float t = static_cast<uint32_t>(node.type) <= 2 ? s[node.type] - node.dist : GeneralPlaneDistance(node, s);
    if (!(t > -0.1f) && BoxCornerDistance(node, lo, hi, true) < 0.1f) {
      n = node.children[1];
      continue;
    }
    break;
  }
  return n;
}

double ShareBeforeSolid(const TraceTree& tree, const Vec3& start, const Vec3& end) {
  return ShareBeforeSolidFrom(tree, kTreeRoot, start, end);
}

double ShareBeforeSolidFrom(const TraceTree& tree, int32_t node, const Vec3& start, const Vec3& end) {
  float hit[3];
  if (WalkSegment<false, true>(tree, start, end, hit, node) != 0) return -1;
  const double length = Vec3Length(Vec3Subtract(end, start));
  if (!(length > 0)) return 0;
  const double share = Vec3Length(Vec3{hit[0] - start.x, hit[1] - start.y, hit[2] - start.z}) / length;
  return share < 1 ? share : 1;
}
