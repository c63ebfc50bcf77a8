/*
 * Gives the distance between two points, or -1 when a line test, skipped by fastScan, finds them
 * blocked.
 */
#include "lighting/trace_tree.h"

double RayDistance(const TraceTree& tree, bool fastScan, const Vec3& from, const Vec3& to) {
  if (!fastScan && TestLineOfSight(tree, from, to) == 0) return -1;
  return PointDistance(from, to);
}
