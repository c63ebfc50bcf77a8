#pragma once

// For the tests: node tables built by hand in a map's tables, the way the
// BSP loader would leave them, before BuildTraceTree runs.

#include <gtest/gtest.h>

#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp_fixture_support.h"
#include "lighting/trace_tree.h"
#include "recording_reporter.h"

// type 0, 1, 2: axial; 3: general.
inline int32_t AddPlane(BspData& bsp, int32_t type, float nx, float ny, float nz, float dist) {
  int32_t index = bsp.planeCount++;
  bsp.planes[index] = BspPlane{{nx, ny, nz}, dist, type};
  return index;
}

// The child code of a new leaf.
inline int16_t AddLeaf(BspData& bsp, int32_t contents) {
  int32_t index = bsp.leafCount++;
  bsp.leafs[index] = BspLeaf{};
  bsp.leafs[index].contents = contents;
  return static_cast<int16_t>(-1 - index);
}

inline int32_t AddNode(BspData& bsp, int32_t plane, int16_t front, int16_t back) {
  int32_t index = bsp.nodeCount++;
  bsp.nodes[index] = BspNode{};
  bsp.nodes[index].planeIndex = plane;
  bsp.nodes[index].children[0] = front;
  bsp.nodes[index].children[1] = back;
  return index;
}

// A node whose children are set later, once their indexes are known.
inline void SetChildren(BspData& bsp, int32_t node, int16_t front, int16_t back) {
  bsp.nodes[node].children[0] = front;
  bsp.nodes[node].children[1] = back;
}

// A map of its own whose node tables a test fills with the functions above,
// and the line-of-sight tree built from them. Until Build runs, the tree is
// empty: all space is open.
struct TraceScene {
  BspDataPtr bsp = NewBspData();
  TraceTree tree;
  RecordingReporter reporter;

  void Build() { EXPECT_EQ(BuildTraceTree(*bsp, tree, reporter).message(), ""); }
};
