#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "common/vec3.h"

struct TraceNode {
  int32_t type;  // 0, 1, 2: axial; other: general plane
  Vec3 normal;
  float dist;
  int32_t children[2];  // >= 0: index into the tree's nodes; < 0: leaf contents
};

// The line-of-sight tree of a map's world model.
struct TraceTree {
  std::vector<TraceNode> nodes;  // in pre-order from the root, element 0
  int32_t nodeCount = 0;         // elements filled; 0 for a map without nodes
  // Some leaf is sky: without one no line can meet the sky, and sunlight and
  // sky light need no line test to know it.
  bool anySky = false;
};

// Builds the tree from BSP node 0. The tree's block joins the memory figure.
Status BuildTraceTree(const BspData& bsp, TraceTree& tree, Reporter& reporter);

// True when every line from point starts in a solid leaf, so that a light
// there lights nothing unless line tests are left out. Within the line
// test's margin of a plane a line may go to either side, so such a point is
// in solid only when it is on both.
bool PointInSolid(const TraceTree& tree, const Vec3& point);

// 1 when the segment crosses no solid leaf, 0 when it is blocked.
int TestLineOfSight(const TraceTree& tree, const Vec3& start, const Vec3& end);

// The share of the segment, from 0 to 1, that lies before the point where it
// first enters a solid leaf; -1 when it crosses none.
double ShareBeforeSolid(const TraceTree& tree, const Vec3& start, const Vec3& end);

// The node every line test starts from.
constexpr int32_t kTreeRoot = 0;

// The deepest node (or leaf, as its contents) that the walk of every
// segment from start to a point of the box [low, high] reaches from the
// root without splitting the segment; start lies in the box. A walk begun
// there meets the same leaves at the same points as one begun at the root,
// so the many short lines from one point pass the planes above it by.
int32_t DeepestNodeHolding(const TraceTree& tree, const Vec3& start, const Vec3& low, const Vec3& high);

// ShareBeforeSolid for a segment whose walk may begin at node, as found by
// DeepestNodeHolding for a box holding both ends.
double ShareBeforeSolidFrom(const TraceTree& tree, int32_t node, const Vec3& start, const Vec3& end);

// True when the segment, followed from start, enters a sky leaf before any
// solid one; water, slime and lava let it through.
bool SegmentMeetsSky(const TraceTree& tree, const Vec3& start, const Vec3& end);

// Where a segment followed from start first stops.
enum class SegmentEnd {
  kOpen,   // it reaches end through open leaves (water, slime and lava let it through)
  kSolid,  // it enters a solid leaf
  kSky,    // it enters a sky leaf
};

// Follows the segment from start to the first solid or sky leaf and writes
// the point where it entered that leaf (in the walk's single precision) to
// *hit, and to *crossed, unless crossed is null, the node on whose plane the
// walk found that point (kNoCrossing when the point is start); both are left
// alone when the segment stays open.
constexpr int32_t kNoCrossing = -1;
SegmentEnd FirstStop(const TraceTree& tree, const Vec3& start, const Vec3& end, Vec3* hit,
                     int32_t* crossed = nullptr);

// The distance between two points, 1 for equal points.
inline double PointDistance(const Vec3& from, const Vec3& to) {
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  double dz = to.z - from.z;
  double s = dx * dx + dy * dy + dz * dz;
  if (s == 0) s = 1;
  return std::sqrt(s);
}

// -1 when blocked (never with fastScan), else PointDistance.
double RayDistance(const TraceTree& tree, bool fastScan, const Vec3& from, const Vec3& to);
