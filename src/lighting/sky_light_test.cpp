#include "lighting/sky_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bsp/bsp_format.h"
#include "lighting/sky_directions.h"
#include "lighting/sun_light.h"
#include "trace_test_tree.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Too big for the stack.
FaceLightWork work;

void SetUpPoints(const Vec3& normal, const std::vector<Vec3>& points) {
  std::memset(&work, 0, sizeof work);
  work.planeNormal = normal;
  work.pointCount = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) work.samplePoints[i] = points[i];
  for (int32_t& style : work.slotStyles) style = 255;
}

// The value each point got in the face's first slot; all 0 when no slot was
// kept.
std::vector<double> Values() {
  std::vector<double> values(static_cast<size_t>(work.pointCount), 0);
  if (work.usedSlots == 0) return values;
  for (int32_t i = 0; i < work.pointCount; ++i) values[static_cast<size_t>(i)] = work.slotValues[0][i];
  return values;
}

// Ground below z = 0 and sky above z = skyHeight; in between, open space
// and, when wallDistance > 0, a wall that fills x > wallDistance up to the
// sky.
struct Courtyard {
  TraceScene scene;
  Courtyard(float skyHeight, float wallDistance, bool sky = true) {
    BspData& bsp = *scene.bsp;
    const int32_t top = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, skyHeight), 0, 0);
    int16_t below = 0;
    const int32_t wall = wallDistance > 0 ? AddNode(bsp, AddPlane(bsp, 0, 1, 0, 0, wallDistance), 0, 0) : -1;
    const int32_t ground = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, CONTENTS_EMPTY),
                                   AddLeaf(bsp, CONTENTS_SOLID));
    if (wall >= 0) {
      SetChildren(bsp, wall, AddLeaf(bsp, CONTENTS_SOLID), static_cast<int16_t>(ground));
      below = static_cast<int16_t>(wall);
    } else {
      below = static_cast<int16_t>(ground);
    }
    SetChildren(bsp, top, AddLeaf(bsp, sky ? CONTENTS_SKY : CONTENTS_SOLID), below);
    scene.Build();
  }
};

double SkyAt(const TraceTree& tree, const Vec3& normal, const Vec3& point, bool upward = true, bool fast = false) {
  SetUpPoints(normal, {point});
  LightSettings settings;
  settings.fastScan = fast;
  SkyDome sky;
  sky.brightness = 100;
  AddSkyToFace(sky, upward, tree, settings, work);
  return Values()[0];
}

TEST(SkyLightTest, AnOpenFloorGetsTheWholeSkyAndAClosedRoomNothing) {
  Courtyard open(500, 0);
  EXPECT_DOUBLE_EQ(SkyAt(open.scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}), 100);
  // A wall open to the sky sees half of it, weighted by the cosine.
  EXPECT_NEAR(SkyAt(open.scene.tree, Vec3{1, 0, 0}, Vec3{0, 0, 100}), 50, 1.5);
  // A ceiling sees none of the sky above, the sky below is a dome of its own.
  EXPECT_EQ(SkyAt(open.scene.tree, Vec3{0, 0, -1}, Vec3{0, 0, 100}), 0);
  EXPECT_EQ(SkyAt(open.scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}, false), 0);

  Courtyard closed(500, 0, false);
  EXPECT_EQ(SkyAt(closed.scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}), 0);
  EXPECT_EQ(work.usedSlots, 0) << "light that lifts no point above 1 keeps no slot";
  // -fast tests no line: every skyward direction counts.
  EXPECT_DOUBLE_EQ(SkyAt(closed.scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}, true, true), 100);
}

TEST(SkyLightTest, BesideAWallTheFloorGetsTheOpenShareOfTheSky) {
  // A long wall that rises to an elevation a seen from the point hides the
  // cosine-weighted share (1 - cos a) / 2 of the sky.
  for (double degrees : {30.0, 45.0, 60.0}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * kPi / 180;
    Courtyard yard(static_cast<float>(1 + 100 * std::tan(a)), 100);
    const double expected = 100 * (1 + std::cos(a)) / 2;
    EXPECT_NEAR(SkyAt(yard.scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}), expected, 0.03 * expected);
  }
}

TEST(SkyLightTest, TheSkyBelowLightsFacesThatLookDown) {
  // Sky below z = 0 and ground above z = 500: the mirror of the open floor.
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  const int32_t top = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 500), 0, 0);
  const int32_t bottom = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, CONTENTS_EMPTY),
                                 AddLeaf(bsp, CONTENTS_SKY));
  SetChildren(bsp, top, AddLeaf(bsp, CONTENTS_SOLID), static_cast<int16_t>(bottom));
  scene.Build();
  EXPECT_DOUBLE_EQ(SkyAt(scene.tree, Vec3{0, 0, -1}, Vec3{0, 0, 499}, false), 100);
  EXPECT_EQ(SkyAt(scene.tree, Vec3{0, 0, -1}, Vec3{0, 0, 499}, true), 0);
}

// A roof over x > 0 between z = 200 and 210, open space up to the sky at
// z = 300, ground below z = 0.
struct RoofEdge {
  TraceScene scene;
  RoofEdge() {
    BspData& bsp = *scene.bsp;
    const int32_t sky = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 300), 0, 0);
    const int32_t roofTop = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 210), 0, 0);
    const int32_t roofBottom = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 200), 0, 0);
    const int32_t roof = AddNode(bsp, AddPlane(bsp, 0, 1, 0, 0, 0), AddLeaf(bsp, CONTENTS_SOLID),
                                 AddLeaf(bsp, CONTENTS_EMPTY));
    const int32_t ground = AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, CONTENTS_EMPTY),
                                   AddLeaf(bsp, CONTENTS_SOLID));
    SetChildren(bsp, sky, AddLeaf(bsp, CONTENTS_SKY), static_cast<int16_t>(roofTop));
    SetChildren(bsp, roofTop, AddLeaf(bsp, CONTENTS_EMPTY), static_cast<int16_t>(roofBottom));
    SetChildren(bsp, roofBottom, static_cast<int16_t>(roof), static_cast<int16_t>(ground));
    scene.Build();
  }
};

// The sun's value at floor points x = from, from + step, ... (y 0, z 1).
std::vector<double> SunAlongFloor(const TraceTree& tree, const Sun& sun, double from, double step, int count) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) points.push_back(Vec3{from + i * step, 0, 1});
  SetUpPoints(Vec3{0, 0, 1}, points);
  LightSettings settings;
  AddSunToFace(sun, tree, settings, work);
  return Values();
}

Sun SunToward(const Vec3& towardSun, double diameter = 0) {
  Sun sun;
  sun.style = 0;
  sun.brightness = 200;
  Vec3 toward = towardSun;
  Vec3Normalize(toward);
  sun.towardSun = SunDisc(toward, diameter);
  return sun;
}

TEST(SunLightTest, ASharpSunLightsWhatSeesTheSkyTowardItWithTheCosine) {
  RoofEdge edge;
  // Straight overhead: the roof's shadow ends exactly below its edge.
  const std::vector<double> overhead = SunAlongFloor(edge.scene.tree, SunToward(Vec3{0, 0, 1}), -20.5, 1, 41);
  for (int i = 0; i < 41; ++i) EXPECT_EQ(overhead[i], i < 21 ? 200 : 0) << "x " << -20.5 + i;

  // 60 degrees above the horizon toward -x: the shadow moves to x > 199 /
  // tan 60, and an open floor gets 200 sin 60.
  const double tan60 = std::sqrt(3.0);
  const std::vector<double> slanted =
      SunAlongFloor(edge.scene.tree, SunToward(Vec3{-1, 0, tan60}), 199 / tan60 - 10.5, 1, 21);
  for (int i = 0; i < 21; ++i) EXPECT_NEAR(slanted[i], i < 11 ? 200 * std::sin(kPi / 3) : 0, 1e-9) << i;

  // A face tilted 30 degrees away from the sun meets it at 60 degrees: it
  // gets brightness times the plain cosine, 200 * 0.5.
  SetUpPoints(Vec3{std::sin(kPi / 6), 0, std::cos(kPi / 6)}, {Vec3{-100, 0, 1}});
  LightSettings settings;
  AddSunToFace(SunToward(Vec3{-1, 0, tan60}), edge.scene.tree, settings, work);
  EXPECT_NEAR(Values()[0], 100, 1e-9);

  // A face turned away from the sun asks for no slot at all.
  SetUpPoints(Vec3{1, 0, 0}, {Vec3{-100, 0, 100}});
  for (int32_t k = 0; k < 4; ++k) work.slotStyles[k] = 10 + k;
  work.usedSlots = 4;
  AddSunToFace(SunToward(Vec3{-1, 0, tan60}), edge.scene.tree, settings, work);
  EXPECT_EQ(work.counts.styleWarnings, 0);
}

// The width over which the floor goes from full sun to full shadow.
double PenumbraWidth(const TraceTree& tree, double diameter) {
  const double step = 0.25;
  const std::vector<double> values = SunAlongFloor(tree, SunToward(Vec3{0, 0, 1}, diameter), -40, step, 321);
  const double full = values.front();
  double firstDimmer = 0, lastLit = 0;
  bool seenDimmer = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = -40 + static_cast<double>(i) * step;
    if (!seenDimmer && values[i] < full) {
      firstDimmer = x;
      seenDimmer = true;
    }
    if (values[i] > 0) lastLit = x;
  }
  return lastLit - firstDimmer;
}

TEST(SunLightTest, ASoftSunsShadowEdgeWidensWithItsDisc) {
  RoofEdge edge;
  // A disc D degrees wide seen past an edge 199 units up blurs the shadow
  // over about 2 * 199 * tan(D / 2).
  const double narrow = PenumbraWidth(edge.scene.tree, 4);
  const double wide = PenumbraWidth(edge.scene.tree, 8);
  EXPECT_NEAR(narrow, 2 * 199 * std::tan(2 * kPi / 180), 0.2 * 13.9);
  EXPECT_NEAR(wide / narrow, 2, 0.3);
  // Still the full value far from the edge.
  EXPECT_NEAR(SunAlongFloor(edge.scene.tree, SunToward(Vec3{0, 0, 1}, 8), -100, 1, 1)[0], 200, 0.5);
}

}  // namespace
