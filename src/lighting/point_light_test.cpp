#include "lighting/point_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/vec3.h"
#include "lighting/classic_lights.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"

namespace {

// Too big for the stack.
FaceLightWork work;

// A face on the plane z = 0, lit from above, with one sample point per entry.
void SetUpFace(const std::vector<Vec3>& points) {
  std::memset(&work, 0, sizeof work);
  work.planeNormal = Vec3{0, 0, 1};
  work.planeDist = 0;
  work.pointCount = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) work.samplePoints[i] = points[i];
  for (int32_t& style : work.slotStyles) style = 255;
  work.usedSlots = 0;
}

Entity Light(Vec3 origin, int32_t level, float angle = 0, int32_t style = 0) {
  Entity light{};
  std::strcpy(light.classname, "light");
  light.origin = origin;
  light.lightLevel = level;
  light.angle = angle;
  light.style = style;
  return light;
}

// Lights added with -fast over an empty tree unless a test sets otherwise.
class LightContributionTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.fastScan = true; }

  void Add(const Entity& light) { AddPointLightToFace(ClassicPointLight(light), tree, settings, ReferenceSwitches{}, work); }

  LightSettings settings;
  TraceTree tree;
};

TEST_F(LightContributionTest, LightOnOrBehindThePlaneChangesNothing) {
  Entity target = Light(Vec3{0, 0, -500}, 0);
  for (double height : {0.0, -10.0}) {
    for (float angle : {0.0f, 1.0f, 2.0f, 3.0f, 5.0f}) {
      for (bool spotlight : {false, true}) {
        SetUpFace({Vec3{0, 0, 1}, Vec3{30, 0, 1}});
        work.slotValues[0][0] = 7;  // a row that must not even be cleared
        Entity light = Light(Vec3{0, 0, height}, 300, angle);
        if (spotlight) light.targetEntity = &target;
        Add(light);
        SCOPED_TRACE(testing::Message() << "height " << height << " angle " << angle << " spot " << spotlight);
        EXPECT_EQ(work.usedSlots, 0);
        EXPECT_EQ(work.slotValues[0][0], 7);
        EXPECT_EQ(work.slotStyles[0], 255);
      }
    }
  }
}

TEST_F(LightContributionTest, RangeTestAppliesToLinearLightsOnly) {
  // The first point gets 10 from a linear light at 300, the second is out of
  // its reach.
  struct Case {
    double height;
    float angle;
    bool lit;
  };
  const Case cases[] = {
      {300, 0, true},       // d0 equal to L passes
      {301, 0, false},      // one unit beyond reach
      {301, -0.0f, false},  // -0 is angle 0
      {301, 1, true},       // inverse square: no range test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " angle " << c.angle);
    SetUpFace({Vec3{0, 0, 10}, Vec3{400, 0, 1}});
    work.slotValues[0][0] = 7;
    Add(Light(Vec3{0, 0, c.height}, 300, c.angle));
    if (!c.lit) {
      EXPECT_EQ(work.usedSlots, 0);
      EXPECT_EQ(work.slotValues[0][0], 7);
      continue;
    }
    EXPECT_EQ(work.usedSlots, 1);
    EXPECT_EQ(work.slotStyles[0], 0);
    if (c.angle == 0) {
      EXPECT_DOUBLE_EQ(work.slotValues[0][0], 10);
      EXPECT_EQ(work.slotValues[0][1], 0);  // farther than 300: nothing
    }
  }
}

TEST_F(LightContributionTest, FalloffKindsAtKnownDistance) {
  // The point is 100 from the light, with a cosine of 0.6 to the normal, so the
  // softened cosine is 0.8.
  struct Case {
    float angle;
    double expected;
  };
  const Case cases[] = {
      {0, (300 - 100) * 0.8},
      {1, 300.0 * 8192 / 10000 * 0.8},  // 245.76 * cos'
      {2, 300 * 0.6},                   // plain cosine, no distance
      {3, 300.0 * 80 / 100 * 0.8},
      {0.5f, (300 - 100) * 0.8},
      {4, (300 - 100) * 0.8},
      {-1, (300 - 100) * 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    SetUpFace({Vec3{80, 0, 0}});
    Add(Light(Vec3{0, 0, 60}, 300, c.angle));
    EXPECT_EQ(work.usedSlots, 1);
    EXPECT_NEAR(work.slotValues[0][0], c.expected, 1e-9);
  }
}

TEST_F(LightContributionTest, OneLightAddsAtMostTwiceItsLevelButLightsAccumulate) {
  SetUpFace({Vec3{0, 0, 1}});
  Entity light = Light(Vec3{0, 0, 11}, 300, 1);  // 300 * 8192 / 100: far above 600
  Add(light);
  EXPECT_EQ(work.slotValues[0][0], 600);
  Add(light);
  EXPECT_EQ(work.slotValues[0][0], 1200);
  EXPECT_EQ(work.usedSlots, 1);
}

TEST_F(LightContributionTest, HugeLevelsWrapLikeA32BitProduct) {
  // 2^19 * 8192 = 2^32 wraps to 0: the light adds exactly 0 and keeps no slot.
  SetUpFace({Vec3{0, 0, 1}});
  Add(Light(Vec3{0, 0, 11}, 1 << 19, 1));
  EXPECT_EQ(work.slotValues[0][0], 0);
  EXPECT_EQ(work.usedSlots, 0);
  // 2^28 * 8192 wraps to 0 too; (2^28 + 1) * 8192 wraps to 8192.
  SetUpFace({Vec3{0, 0, 1}});
  Add(Light(Vec3{0, 0, 11}, (1 << 28) + 1, 1));
  EXPECT_NEAR(work.slotValues[0][0], 8192.0 / 100, 1e-12);
}

TEST_F(LightContributionTest, SpotlightConeEdge) {
  // Light 100 above the plane aimed straight down at its target.
  Entity target = Light(Vec3{0, 0, 0}, 0);
  auto pointAt = [](double degrees) {
    return Vec3{100 * std::tan(degrees * 3.141592653589793 / 180), 0, 0};
  };

  SetUpFace({pointAt(19), pointAt(21), Vec3{0, 0, 0}});
  Entity narrow = Light(Vec3{0, 0, 100}, 300, 0);  // default 20 degrees
  narrow.targetEntity = &target;
  Add(narrow);
  EXPECT_GT(work.slotValues[0][0], 0);
  EXPECT_EQ(work.slotValues[0][1], 0);
  EXPECT_DOUBLE_EQ(work.slotValues[0][2], 200);  // on the axis: (300 - 100) * 1

  // angle 90: half-angle 45 degrees. Find a light height and a point whose
  // direction to the light lies exactly on the cone (not every cosine is
  // reachable from every height), and the next point outward, which is dark.
  const double edgeCosine = std::cos((90.0 / 2) * (3.141592653589793 / 180));
  double height = 100;
  auto directionCosine = [&height](double x) {
    Vec3 toLight{-x, 0, height};
    Vec3Normalize(toLight);
    return toLight.z;
  };
  double x = 0;
  for (; height < 200; height += 1) {
    x = height;
    for (int step = 0; step < 1000 && directionCosine(x) != edgeCosine; ++step) {
      x = std::nextafter(x, directionCosine(x) > edgeCosine ? 1e9 : -1e9);
    }
    if (directionCosine(x) == edgeCosine) break;
  }
  ASSERT_EQ(directionCosine(x), edgeCosine);
  double beyond = x;
  while (directionCosine(beyond) >= edgeCosine) beyond = std::nextafter(beyond, 1e9);

  SetUpFace({Vec3{x, 0, 0}, Vec3{beyond, 0, 0}, Vec3{height * std::tan(44 * 3.141592653589793 / 180), 0, 0}});
  Entity wide = Light(Vec3{0, 0, height}, 300, 90);
  wide.targetEntity = &target;
  Add(wide);
  EXPECT_GT(work.slotValues[0][0], 0) << "exactly on the edge is lit";
  EXPECT_EQ(work.slotValues[0][1], 0);
  EXPECT_GT(work.slotValues[0][2], 0);
}

TEST_F(LightContributionTest, SpotlightsAreRangeTestedAndUseThePlainCosineOnlyAtAngleTwo) {
  Entity target = Light(Vec3{80, 0, 0}, 0);
  Entity spot = Light(Vec3{0, 0, 60}, 300, 2);
  spot.targetEntity = &target;
  SetUpFace({Vec3{80, 0, 0}});
  Add(spot);
  EXPECT_NEAR(work.slotValues[0][0], (300 - 100) * 0.6, 1e-9);

  // An inverse-square angle does not lift the range test from a spotlight.
  Entity far = Light(Vec3{0, 0, 301}, 300, 1);
  Entity below = Light(Vec3{0, 0, 0}, 0);
  far.targetEntity = &below;
  SetUpFace({Vec3{0, 0, 1}});
  Add(far);
  EXPECT_EQ(work.usedSlots, 0);
}

TEST_F(LightContributionTest, WallBlocksUnlessFast) {
  // A hand-built tree: solid where 50 < z < 60 and x > 0, empty elsewhere.
  TraceNode nodes[3] = {
      {2, Vec3{0, 0, 1}, 50, {1, -1}},
      {2, Vec3{0, 0, 1}, 60, {-1, 2}},
      {0, Vec3{1, 0, 0}, 0, {-2, -1}},
  };
  tree.nodes.assign(nodes, nodes + 3);
  tree.nodeCount = 3;
  const Entity light = Light(Vec3{-50, 0, 100}, 300, 2);
  for (bool fast : {false, true}) {
    SCOPED_TRACE(testing::Message() << "fast " << fast);
    settings.fastScan = fast;
    SetUpFace({Vec3{100, 0, 1}, Vec3{-100, 0, 1}});
    Add(light);
    if (fast) {
      EXPECT_GT(work.slotValues[0][0], 0);
    } else {
      EXPECT_EQ(work.slotValues[0][0], 0);
    }
    EXPECT_GT(work.slotValues[0][1], 0);
  }
}

TEST_F(LightContributionTest, DistanceScaleOfTwoHalvesTheReach) {
  struct Case {
    float scale;
    double height;
    double expected;  // -1: not reached at all
  };
  const Case cases[] = {
      {1, 101, 200},
      {2, 101, 100},
      {1, 160, 141},
      {2, 160, -1},  // 320 scaled: beyond the range of 300
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " height " << c.height);
    settings.distanceScale = c.scale;
    SetUpFace({Vec3{0, 0, 1}});
    Add(Light(Vec3{0, 0, c.height}, 300));
    if (c.expected < 0) {
      EXPECT_EQ(work.usedSlots, 0);
    } else {
      EXPECT_DOUBLE_EQ(work.slotValues[0][0], c.expected);
    }
  }
}

// The face loop warns once for each light counted here.
TEST_F(LightContributionTest, FourStylesFillTheSlotsAndAFifthIsCountedForAWarning) {
  SetUpFace({Vec3{0, 0, 1}});
  for (int32_t style : {0, 3, 7, 40}) Add(Light(Vec3{0, 0, 101}, 300, 0, style));
  EXPECT_EQ(work.usedSlots, 4);
  EXPECT_EQ(work.slotStyles[3], 40);
  EXPECT_EQ(work.counts.styleWarnings, 0);

  // A light behind the face is dropped before the slot search: no warning.
  Add(Light(Vec3{0, 0, -5}, 300, 0, 9));
  EXPECT_EQ(work.counts.styleWarnings, 0);

  Add(Light(Vec3{0, 0, 101}, 300, 0, 9));
  Add(Light(Vec3{0, 0, 101}, 300, 0, 10));
  Add(Light(Vec3{0, 0, 101}, 300, 0, 10));
  EXPECT_EQ(work.counts.styleWarnings, 3);
  // Counted by style, for the lines that say which.
  for (int32_t style = 0; style < kStyleCount; ++style) {
    EXPECT_EQ(work.counts.leftOutOfStyle[style], style == 9 ? 1 : style == 10 ? 2 : 0) << style;
  }
  EXPECT_EQ(work.usedSlots, 4);
  const int32_t styles[4] = {0, 3, 7, 40};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(work.slotStyles[k], styles[k]);
    EXPECT_DOUBLE_EQ(work.slotValues[k][0], 200);
  }
  // A style that already has a slot still adds.
  Add(Light(Vec3{0, 0, 101}, 300, 0, 7));
  EXPECT_DOUBLE_EQ(work.slotValues[2][0], 400);
  EXPECT_EQ(work.counts.styleWarnings, 3);
}

TEST_F(LightContributionTest, LightThatNeverRisesAboveOneKeepsNoSlot) {
  SetUpFace({Vec3{0, 0, 1}, Vec3{300, 0, 1}});
  Add(Light(Vec3{0, 0, 300}, 300, 0, 5));  // exactly 1 below it
  EXPECT_EQ(work.usedSlots, 0);
  EXPECT_EQ(work.slotStyles[0], 255);
  EXPECT_DOUBLE_EQ(work.slotValues[0][0], 1);  // left in the unused row

  // The next light that opens a slot clears that row first, even for the
  // same style: the weak light's value is not counted.
  Add(Light(Vec3{0, 0, 101}, 300, 0, 5));
  EXPECT_EQ(work.usedSlots, 1);
  EXPECT_EQ(work.slotStyles[0], 5);
  EXPECT_DOUBLE_EQ(work.slotValues[0][0], 200);
}

}  // namespace
