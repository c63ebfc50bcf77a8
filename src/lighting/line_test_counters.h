#pragma once

#include <cstdint>

// When set, the lighting makes every line test in the plain step order: each
// sample point's tests while the grid is placed, then one per point for every
// light that passes the plane and range tests. The output is the same either
// way; the tests and benchmarks use this order as the reference that the
// shortcuts are measured and checked against. A normal run never sets it.
extern bool literalStepOrder;

// Line tests made since the counters were last cleared: while the sample grid
// is placed, and while the lights add their contributions.
extern int64_t gridLineTests;
extern int64_t contributionLineTests;

inline void ClearLineTestCounters() {
  gridLineTests = 0;
  contributionLineTests = 0;
}
