#include <gtest/gtest.h>

#include "trace_test_tree.h"
#include "lighting/trace_tree.h"

namespace {

TEST(RayDistanceTest, DistanceOrMinusOneAndFastSeesEverything) {
  // Open space for z > 0, solid below.
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, -1), AddLeaf(bsp, -2));
  scene.Build();
  struct Case {
    Vec3 from, to;
    double normal, fast;
  } cases[] = {
      {{1, 2, 3}, {4, 6, 3}, 5, 5},
      {{1, 2, 3}, {1, 2, 3}, 1, 1},          // equal points count as 1 apart
      {{0, 0, 5}, {0, 0, -7}, -1, 12},       // through the solid
      {{1, 1, -5}, {1, 1, -5}, -1, 1},       // inside the solid
      {{0, 0, 1}, {0, 0, 1 + 1e-200}, 1, 1}, // a difference too small to square
  };
  for (bool fast : {false, true}) {
    for (const Case& c : cases) {
      EXPECT_EQ(RayDistance(scene.tree, fast, c.from, c.to), fast ? c.fast : c.normal)
          << "fast " << fast << " to z " << c.to.z;
    }
  }
}

}  // namespace
