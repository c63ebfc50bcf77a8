#include <cmath>

#include "driver/run_settings.h"
#include "lighting/trace_tree.h"

double RayDistance(const Vec3& from, const Vec3& to) {
  if (!fastScan && TestLineOfSight(from, to) == 0) return -1;
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  double dz = to.z - from.z;
  double s = dx * dx + dy * dy + dz * dz;
  if (s == 0) s = 1;
  return std::sqrt(s);
}
