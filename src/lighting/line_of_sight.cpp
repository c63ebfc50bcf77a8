#include <cstring>
#include <vector>

#include "bsp/bsp_format.h"
#include "lighting/trace_tree.h"

namespace {

constexpr int kFixedStackEntries = 64;

// The far half of a split segment, still to be walked.
struct TraceStackEntry {
  float end[3];
  int side;  // the side the near half went to
  int node;
};

// Point-to-plane distance in the test's single precision. A general plane's
// dot product runs in double and is rounded once; the subtraction is float.
inline float PlaneDistance(const TraceNode& node, const float point[3]) {
  if (node.type >= 0 && node.type <= 2) return point[node.type] - node.dist;
  double dot = node.normal.x * point[0] + node.normal.y * point[1] + node.normal.z * point[2];
  return static_cast<float>(dot) - node.dist;
}

}  // namespace

int TestLineOfSight(const Vec3& start, const Vec3& end) {
  float s[3] = {static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z)};
  float e[3] = {static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z)};

  // Splits push only where a segment straddles a plane by more than the
  // margin, so real maps stay far below 64 entries. A valid tree may still be
  // deeper, and then the walk moves to a heap stack bounded by the depth.
  TraceStackEntry fixedStack[kFixedStackEntries];
  TraceStackEntry* stack = fixedStack;
  int capacity = kFixedStackEntries;
  int depth = 0;
  std::vector<TraceStackEntry> spill;

  // An empty tree holds only open space.
  int n = traceCursor > 0 ? 0 : -1;
  for (;;) {
    while (n >= 0) {
      const TraceNode& node = traceNodes[n];
      float t1 = PlaneDistance(node, s);
      float t2 = PlaneDistance(node, e);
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
      if (depth == capacity) {
        if (spill.empty()) spill.assign(stack, stack + depth);
        spill.resize(static_cast<size_t>(capacity) * 2);
        stack = spill.data();
        capacity *= 2;
      }
      TraceStackEntry& pushed = stack[depth++];
      std::memcpy(pushed.end, e, sizeof e);
      pushed.side = side;
      pushed.node = n;
      // Kept as separate float operations: the build forbids fusing them, and
      // a fused multiply-add would move the crossing point.
      float f = t1 / (t1 - t2);
      e[0] = s[0] + f * (e[0] - s[0]);
      e[1] = s[1] + f * (e[1] - s[1]);
      e[2] = s[2] + f * (e[2] - s[2]);
      n = node.children[side];
    }

    if (n == CONTENTS_SOLID) return 0;
    std::memcpy(s, e, sizeof s);
    if (depth == 0) return 1;
    const TraceStackEntry& popped = stack[--depth];
    std::memcpy(e, popped.end, sizeof e);
    n = traceNodes[popped.node].children[1 - popped.side];
  }
}
