#pragma once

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

// -1 when blocked (never under -fast), else the distance (1 for equal points).
double RayDistance(const Vec3& from, const Vec3& to);
