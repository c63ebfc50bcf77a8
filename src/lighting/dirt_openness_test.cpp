#include "lighting/dirt_openness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "trace_test_tree.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Too big for the stack.
FaceLightWork work;

// Ground below z = 0; a wall filling x > 0 and, for a corner, another
// filling y > 0. Open space elsewhere.
struct Corner {
  TraceScene scene;
  explicit Corner(bool secondWall) {
    BspData& bsp = *scene.bsp;
    const int32_t ground = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), 0, AddLeaf(bsp, CONTENTS_SOLID));
    const int32_t wall = AddNode(bsp, AddPlane(bsp, 0, 1, 0, 0, 0), AddLeaf(bsp, CONTENTS_SOLID), 0);
    SetChildren(bsp, ground, static_cast<int16_t>(wall), AddLeaf(bsp, CONTENTS_SOLID));
    if (secondWall) {
      const int32_t other = AddNode(bsp, AddPlane(bsp, 1, 0, 1, 0, 0), AddLeaf(bsp, CONTENTS_SOLID),
                                    AddLeaf(bsp, CONTENTS_EMPTY));
      SetChildren(bsp, wall, AddLeaf(bsp, CONTENTS_SOLID), static_cast<int16_t>(other));
    } else {
      SetChildren(bsp, wall, AddLeaf(bsp, CONTENTS_SOLID), AddLeaf(bsp, CONTENTS_EMPTY));
    }
    scene.Build();
  }
};

// The openness of a floor point.
double OpennessAt(const TraceTree& tree, const DirtSettings& dirt, const Vec3& point, float distanceScale = 1,
                  bool fast = false) {
  std::memset(&work, 0, sizeof work);
  work.planeNormal = Vec3{0, 0, 1};
  work.pointCount = 1;
  work.samplePoints[0] = point;
  work.openness[0] = -1;
  LightSettings settings;
  settings.distanceScale = distanceScale;
  settings.fastScan = fast;
  MeasureOpenness(dirt, tree, settings, work);
  return work.dirtOn ? work.openness[0] : 1;
}

// The occlusion of a floor point at height 1 and distance x from a wall
// filling x > 0 (and y > 0 too for a corner at distance x from both), each
// direction weighing by its cosine to the floor and occluding 1 - t / depth
// when it meets a wall after t: integrated finely, apart from lumo's own
// directions.
double OcclusionNearWalls(double x, double depth, bool corner) {
  const int steps = 600;
  double occluded = 0;
  for (int i = 0; i < steps; ++i) {
    const double theta = (i + 0.5) / steps * (kPi / 2);
    for (int j = 0; j < 4 * steps; ++j) {
      const double phi = (j + 0.5) / (4 * steps) * 2 * kPi;
      const double across[2] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi)};
      double t = HUGE_VAL;
      for (int axis = 0; axis < (corner ? 2 : 1); ++axis) {
        if (across[axis] > 0) t = std::min(t, x / across[axis]);
      }
      if (t < depth) occluded += (1 - t / depth) * std::cos(theta) * std::sin(theta);
    }
  }
  return occluded * (kPi / 2 / steps) * (2 * kPi / (4 * steps)) / kPi;
}

TEST(DirtOpennessTest, OpenFloorKeepsAllOfItsLightAndCornersLoseTheirShare) {
  DirtSettings dirt;
  dirt.on = true;
  Corner wall(false), corner(true);
  // Beyond the depth from every wall: exactly 1.
  EXPECT_EQ(OpennessAt(wall.scene.tree, dirt, Vec3{-129, -500, 1}), 1);
  EXPECT_EQ(OpennessAt(corner.scene.tree, dirt, Vec3{-200, -200, 1}), 1);
  // At the foot of the wall about half the view is wall, in the corner about
  // three quarters; 64 directions come within a few hundredths.
  struct Case {
    const char* what;
    const Corner& tree;
    double x;
    bool corner;
  };
  const Case cases[] = {
      {"at the wall", wall, 1, false},
      {"16 from the wall", wall, 16, false},
      {"64 from the wall", wall, 64, false},
      {"in the corner", corner, 1, true},
      {"16 from both walls", corner, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double expected = 1 - OcclusionNearWalls(c.x, dirt.depth, c.corner);
    EXPECT_NEAR(OpennessAt(c.tree.scene.tree, dirt, Vec3{-c.x, -c.x, 1}), expected, 0.03);
  }
  EXPECT_LT(OpennessAt(corner.scene.tree, dirt, Vec3{-1, -1, 1}), 0.35);
  EXPECT_GT(OpennessAt(wall.scene.tree, dirt, Vec3{-1, -500, 1}), 0.4);
}

TEST(DirtOpennessTest, DepthScaleGainDistanceScaleAndFast) {
  Corner wall(false);
  DirtSettings dirt;
  dirt.on = true;
  const Vec3 near{-16, -500, 1};
  const double plain = OpennessAt(wall.scene.tree, dirt, near);
  // -dist 2 measures every distance twice: as a depth of 64.
  DirtSettings half = dirt;
  half.depth = 64;
  EXPECT_EQ(OpennessAt(wall.scene.tree, dirt, near, 2), OpennessAt(wall.scene.tree, half, near));
  EXPECT_GT(OpennessAt(wall.scene.tree, half, near), plain);
  // Scale multiplies the occlusion, gain raises the openness to its power.
  DirtSettings scaled = dirt;
  scaled.scale = 2;
  EXPECT_NEAR(OpennessAt(wall.scene.tree, scaled, near), 1 - 2 * (1 - plain), 1e-12);
  DirtSettings gained = dirt;
  gained.gain = 3;
  EXPECT_NEAR(OpennessAt(wall.scene.tree, gained, near), std::pow(plain, 3), 1e-12);
  // -fast makes no line test: no point is darkened; nor without dirt.
  EXPECT_EQ(OpennessAt(wall.scene.tree, dirt, near, 1, true), 1);
  EXPECT_EQ(work.counts.contributionLineTests, 0);
  DirtSettings off;
  EXPECT_EQ(OpennessAt(wall.scene.tree, off, near), 1);
}

TEST(DirtOpennessTest, TheOpennessFormulaStaysWithinZeroAndOne) {
  struct Case {
    double scale, gain, occlusion, expected;
  };
  const Case cases[] = {
      {1, 1, 0, 1},        {1, 1, 0.25, 0.75}, {2, 1, 0.25, 0.5}, {10, 1, 0.25, 0},
      {1, 2, 0.25, 0.5625}, {1, 0, 0.9, 1},     {0, 5, 0.9, 1},     {1, 0.5, 1, 0},
  };
  for (const Case& c : cases) {
    DirtSettings dirt;
    dirt.scale = c.scale;
    dirt.gain = c.gain;
    EXPECT_NEAR(OpennessOf(dirt, c.occlusion), c.expected, 1e-12)
        << "scale " << c.scale << " gain " << c.gain << " occlusion " << c.occlusion;
  }
}

}  // namespace
