#pragma once

#include <cmath>
#include <cstdint>

#include "lighting/vec3.h"

struct TraceNode {
  int32_t type;  // 0, 1, 2: axial; other: general plane
  Vec3 normal;
  float dist;
  int32_t children[2];  // >= 0: index into traceNodes; < 0: leaf contents
};

extern TraceNode* traceNodes;
extern int32_t traceCursor;

// Builds traceNodes in pre-order from BSP node 0 (the world model only).
void BuildTraceTree();

// 1 when the segment crosses no solid leaf, 0 when it is blocked.
int TestLineOfSight(const Vec3& start, const Vec3& end);

// The distance between two points, 1 for equal points.
inline double PointDistance(const Vec3& from, const Vec3& to) {
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  double dz = to.z - from.z;
  double s = dx * dx + dy * dy + dz * dz;
  if (s == 0) s = 1;
  return std::sqrt(s);
}

// -1 when blocked (never under -fast), else PointDistance.
double RayDistance(const Vec3& from, const Vec3& to);
