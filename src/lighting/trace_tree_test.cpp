#include "lighting/trace_tree.h"

#include <gtest/gtest.h>

#include "bsp/bsp_data.h"
#include "fatal_trap_support.h"
#include "lighting/trace_test_tree.h"

namespace {

TEST(TraceTreeTest, PreOrderFrontSubtreeFirstLeavesFoldedOtherModelsLeftOut) {
  ClearBspData();
  // BSP numbering differs from pre-order: the root's front child is node 2.
  int32_t x = AddPlane(0, 1, 0, 0, 8);
  int32_t y = AddPlane(1, 0, 1, 0, -4);
  int32_t general = AddPlane(3, 0.6f, 0.8f, 0, 2.5f);
  int32_t z = AddPlane(2, 0, 0, 1, 32);
  int32_t root = AddNode(x, 0, 0);
  int32_t back = AddNode(y, AddLeaf(-1), AddLeaf(-2));
  int32_t front = AddNode(general, AddLeaf(-3), 0);
  int32_t frontBack = AddNode(z, AddLeaf(-2), AddLeaf(-6));
  int32_t otherModel = AddNode(z, AddLeaf(-2), AddLeaf(-2));
  SetChildren(root, static_cast<int16_t>(front), static_cast<int16_t>(back));
  SetChildren(front, bspData.nodes[front].children[0], static_cast<int16_t>(frontBack));
  bspData.modelCount = 2;
  bspData.models[1].headNodes[0] = otherModel;

  BuildTraceTree();

  ASSERT_EQ(traceCursor, 4);
  struct Expected {
    int32_t type;
    Vec3 normal;
    float dist;
    int32_t front, back;
  };
  const Expected expected[] = {
      {0, {1, 0, 0}, 8, 1, 3},                                              // root
      {3, {static_cast<double>(0.6f), static_cast<double>(0.8f), 0}, 2.5f, -3, 2},  // BSP node 2
      {2, {0, 0, 1}, 32, -2, -6},                                           // BSP node 3
      {1, {0, 1, 0}, -4, -1, -2},                                           // BSP node 1
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TraceNode& node = traceNodes[i];
    EXPECT_EQ(node.type, expected[i].type);
    EXPECT_EQ(node.normal.x, expected[i].normal.x);
    EXPECT_EQ(node.normal.y, expected[i].normal.y);
    EXPECT_EQ(node.normal.z, expected[i].normal.z);
    EXPECT_EQ(node.dist, expected[i].dist);
    EXPECT_EQ(node.children[0], expected[i].front);
    EXPECT_EQ(node.children[1], expected[i].back);
  }
  // The other model's node has a room in the array, left empty.
  EXPECT_EQ(traceNodes[4].type, 0);
  EXPECT_EQ(traceNodes[4].dist, 0);
  EXPECT_EQ(traceNodes[4].children[0], 0);
  EXPECT_EQ(traceNodes[4].children[1], 0);
}

TEST(TraceTreeTest, ChainAsDeepAsTheNodeTableIsNumberedInPreOrder) {
  ClearBspData();
  // Root 0, then BSP nodes in falling order, the deeper child alternating
  // between front and back so both pending paths of the walk are used.
  int32_t plane = AddPlane(0, 1, 0, 0, 0);
  const int16_t empty = AddLeaf(-1), water = AddLeaf(-3), solid = AddLeaf(-2);
  const int32_t count = MAX_MAP_NODES;
  for (int32_t i = 0; i < count; ++i) AddNode(plane, 0, 0);
  int32_t previous = 0;
  for (int32_t j = 1; j <= count; ++j) {
    int32_t side = (j - 1) % 2;
    bspData.nodes[previous].children[side] = j < count ? static_cast<int16_t>(count - j) : solid;
    bspData.nodes[previous].children[1 - side] = j % 2 ? empty : water;
    previous = count - j;
  }

  BuildTraceTree();

  ASSERT_EQ(traceCursor, count);
  for (int32_t j = 0; j < count; ++j) {
    int32_t side = j % 2;
    int32_t deeper = j + 1 < count ? j + 1 : -2;
    ASSERT_EQ(traceNodes[j].children[side], deeper) << j;
    ASSERT_EQ(traceNodes[j].children[1 - side], (j + 1) % 2 ? -1 : -3) << j;
  }
}

TEST(TraceTreeTest, LoopingTableEndsTheRunInsteadOfRunningPastTheArray) {
  // The loader refuses such a table; one filled in by hand must still not
  // write beyond the nodeCount elements.
  ClearBspData();
  int32_t x = AddPlane(0, 1, 0, 0, 0);
  AddNode(x, 1, AddLeaf(-1));
  AddNode(x, AddLeaf(-2), 0);
  EXPECT_EQ(FatalMessageOf(BuildTraceTree), "BuildTraceTree: the node tree reaches more than 2 nodes");
}

TEST(TraceTreeTest, NoNodesGiveAnEmptyTree) {
  ClearBspData();
  BuildTraceTree();
  EXPECT_EQ(traceCursor, 0);
  EXPECT_EQ(TestLineOfSight(Vec3{0, 0, 0}, Vec3{1000, -50, 3}), 1);
}

}  // namespace
