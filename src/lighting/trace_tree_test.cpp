#include "lighting/trace_tree.h"

#include <gtest/gtest.h>

#include "bsp/bsp_data.h"
#include "trace_test_tree.h"

namespace {

TEST(TraceTreeTest, PreOrderFrontSubtreeFirstLeavesFoldedOtherModelsLeftOut) {
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  // BSP numbering differs from pre-order: the root's front child is node 2.
  int32_t x = AddPlane(bsp, 0, 1, 0, 0, 8);
  int32_t y = AddPlane(bsp, 1, 0, 1, 0, -4);
  int32_t general = AddPlane(bsp, 3, 0.6f, 0.8f, 0, 2.5f);
  int32_t z = AddPlane(bsp, 2, 0, 0, 1, 32);
  int32_t root = AddNode(bsp, x, 0, 0);
  int32_t back = AddNode(bsp, y, AddLeaf(bsp, -1), AddLeaf(bsp, -2));
  int32_t front = AddNode(bsp, general, AddLeaf(bsp, -3), 0);
  int32_t frontBack = AddNode(bsp, z, AddLeaf(bsp, -2), AddLeaf(bsp, -6));
  int32_t otherModel = AddNode(bsp, z, AddLeaf(bsp, -2), AddLeaf(bsp, -2));
  SetChildren(bsp, root, static_cast<int16_t>(front), static_cast<int16_t>(back));
  SetChildren(bsp, front, bsp.nodes[front].children[0], static_cast<int16_t>(frontBack));
  bsp.modelCount = 2;
  bsp.models[1].headNodes[0] = otherModel;

  scene.Build();

  ASSERT_EQ(scene.tree.nodeCount, 4);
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
    const TraceNode& node = scene.tree.nodes[i];
    EXPECT_EQ(node.type, expected[i].type);
    EXPECT_EQ(node.normal.x, expected[i].normal.x);
    EXPECT_EQ(node.normal.y, expected[i].normal.y);
    EXPECT_EQ(node.normal.z, expected[i].normal.z);
    EXPECT_EQ(node.dist, expected[i].dist);
    EXPECT_EQ(node.children[0], expected[i].front);
    EXPECT_EQ(node.children[1], expected[i].back);
  }
  // The other model's node has a room in the array, left empty.
  ASSERT_EQ(scene.tree.nodes.size(), 5u);
  EXPECT_EQ(scene.tree.nodes[4].type, 0);
  EXPECT_EQ(scene.tree.nodes[4].dist, 0);
  EXPECT_EQ(scene.tree.nodes[4].children[0], 0);
  EXPECT_EQ(scene.tree.nodes[4].children[1], 0);
  // The whole array joins the memory figure, the empty room included.
  EXPECT_EQ(scene.reporter.memoryBytes, static_cast<int64_t>(5 * sizeof(TraceNode)));
}

TEST(TraceTreeTest, ChainAsDeepAsTheNodeTableIsNumberedInPreOrder) {
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  // Root 0, then BSP nodes in falling order, the deeper child alternating
  // between front and back so both pending paths of the walk are used.
  int32_t plane = AddPlane(bsp, 0, 1, 0, 0, 0);
  const int16_t empty = AddLeaf(bsp, -1), water = AddLeaf(bsp, -3), solid = AddLeaf(bsp, -2);
  const int32_t count = MAX_MAP_NODES;
  for (int32_t i = 0; i < count; ++i) AddNode(bsp, plane, 0, 0);
  int32_t previous = 0;
  for (int32_t j = 1; j <= count; ++j) {
    int32_t side = (j - 1) % 2;
    bsp.nodes[previous].children[side] = j < count ? static_cast<int16_t>(count - j) : solid;
    bsp.nodes[previous].children[1 - side] = j % 2 ? empty : water;
    previous = count - j;
  }

  scene.Build();

  ASSERT_EQ(scene.tree.nodeCount, count);
  for (int32_t j = 0; j < count; ++j) {
    int32_t side = j % 2;
    int32_t deeper = j + 1 < count ? j + 1 : -2;
    ASSERT_EQ(scene.tree.nodes[j].children[side], deeper) << j;
    ASSERT_EQ(scene.tree.nodes[j].children[1 - side], (j + 1) % 2 ? -1 : -3) << j;
  }
}

TEST(TraceTreeTest, LoopingTableEndsTheRunInsteadOfRunningPastTheArray) {
  // The loader refuses such a table; one filled in by hand must still not
  // write beyond the nodeCount elements.
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  int32_t x = AddPlane(bsp, 0, 1, 0, 0, 0);
  AddNode(bsp, x, 1, AddLeaf(bsp, -1));
  AddNode(bsp, x, AddLeaf(bsp, -2), 0);
  EXPECT_EQ(BuildTraceTree(bsp, scene.tree, scene.reporter).message(),
            "BuildTraceTree: the node tree reaches more than 2 nodes");
}

TEST(TraceTreeTest, NoNodesGiveAnEmptyTree) {
  TraceScene scene;
  scene.Build();
  EXPECT_EQ(scene.tree.nodeCount, 0);
  EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{0, 0, 0}, Vec3{1000, -50, 3}), 1);
}

// Ctrl+C seen while the tree's memory is counted ends the run before the
// tree is built.
TEST(TraceTreeTest, InterruptWhileCountingTheMemoryLeavesTheTreeUnbuilt) {
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, -1), AddLeaf(bsp, -2));
  scene.reporter.interruptAfter = 0;
  EXPECT_TRUE(BuildTraceTree(bsp, scene.tree, scene.reporter).interrupted());
  EXPECT_EQ(scene.tree.nodeCount, 0);
}

}  // namespace
