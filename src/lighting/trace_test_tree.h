#pragma once

// For the tests: node tables built by hand in a map's tables, the way the
// BSP loader would leave them, before BuildTraceTree runs.

#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp_fixture_support.h"

constexpr int32_t CONTENTS_EMPTY = -1;
constexpr int32_t CONTENTS_WATER = -3;

// type 0, 1, 2: axial; 3: general.
inline int32_t AddPlane(BspData& bspData, int32_t type, float nx, float ny, float nz, float dist) {
  int32_t index = bspData.planeCount++;
  bspData.planes[index] = BspPlane{{nx, ny, nz}, dist, type};
  return index;
}

// The child code of a new leaf.
inline int16_t AddLeaf(BspData& bspData, int32_t contents) {
  int32_t index = bspData.leafCount++;
  bspData.leafs[index] = BspLeaf{};
  bspData.leafs[index].contents = contents;
  return static_cast<int16_t>(-1 - index);
}

inline int32_t AddNode(BspData& bspData, int32_t plane, int16_t front, int16_t back) {
  int32_t index = bspData.nodeCount++;
  bspData.nodes[index] = BspNode{};
  bspData.nodes[index].planeIndex = plane;
  bspData.nodes[index].children[0] = front;
  bspData.nodes[index].children[1] = back;
  return index;
}

// A node whose children are set later, once their indexes are known.
inline void SetChildren(BspData& bspData, int32_t node, int16_t front, int16_t back) {
  bspData.nodes[node].children[0] = front;
  bspData.nodes[node].children[1] = back;
}
