#include "driver/run_settings.h"
#include "lighting/trace_tree.h"

double RayDistance(const Vec3& from, const Vec3& to) {
  if (!fastScan && TestLineOfSight(from, to) == 0) return -1;
  return PointDistance(from, to);
}
