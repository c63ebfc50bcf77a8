// lumo makes a light's line test only where the point would get something
// from the light: these cases count the tests of both step orders on
// hand-built faces and demand the same light either way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "lighting/classic_lights.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_settings.h"
#include "lighting/point_light.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"
#include "test_interrupt.h"
#include "trace_test_tree.h"

namespace {

FaceLightWork work;  // too big for the stack

// An open tree (no nodes: all space is empty) or one that blocks every line.
void UseTree(TraceScene& scene, bool blocked) {
  if (blocked) {
    BspData& bsp = *scene.bsp;
    AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), AddLeaf(bsp, CONTENTS_SOLID), AddLeaf(bsp, CONTENTS_SOLID));
    scene.Build();
  }
}

Entity Light(Vec3 origin, int32_t level, float angle = 0) {
  Entity light{};
  std::strcpy(light.classname, "light");
  light.origin = origin;
  light.lightLevel = level;
  light.angle = angle;
  return light;
}

struct Outcome {
  int64_t lineTests;
  double value;
  int32_t usedSlots;
};

// One sample point at (x, 0, 1) on the plane z = 0, lit by the light in the
// given order.
Outcome LightOnePoint(const Entity& light, double x, const TraceTree& tree, LightSettings settings, bool literal) {
  std::memset(&work, 0, sizeof work);
  work.planeNormal = Vec3{0, 0, 1};
  work.pointCount = 1;
  work.samplePoints[0] = Vec3{x, 0, 1};
  for (int32_t& style : work.slotStyles) style = 255;
  AddPointLightToFace(ClassicPointLight(light), tree, settings, ReferenceSwitches{literal}, work);
  return Outcome{work.counts.contributionLineTests, work.slotValues[0][0], work.usedSlots};
}

struct PointCase {
  const char* what;
  Entity light;
  double x;             // the sample point (x, 0, 1)
  float scale;          // -dist
  bool tested;          // lumo's order tests the line
};

Entity Spotlight(Vec3 origin, int32_t level, float angle, const Entity* target) {
  Entity light = Light(origin, level, angle);
  light.targetEntity = const_cast<Entity*>(target);
  return light;
}

TEST(LineTestShortcutTest, LightTestsTheLineExactlyWhereThePointWouldGetSomething) {
  static const Entity below = Light(Vec3{0, 0, 0}, 0);
  const Vec3 above{0, 0, 101};  // 100 above the point at x = 0
  const PointCase cases[] = {
      {"linear, in reach", Light(above, 300), 0, 1, true},
      {"linear, plane in reach, point beyond", Light(above, 300), 400, 1, false},
      {"linear without range test, negative level", Light(above, -300, 5), 0, 1, false},
      {"other angle, in reach", Light(above, 300, 5), 0, 1, true},
      {"other angle, beyond reach", Light(above, 300, 5), 400, 1, false},
      {"inverse square, beyond L", Light(above, 300, 1), 1000, 1, true},
      {"inverse square, negative level", Light(above, -300, 1), 0, 1, false},
      {"inverse square, level whose product wraps negative", Light(above, 300000, 1), 0, 1, false},
      {"plain cosine, far", Light(above, 300, 2), 5000, 1, true},
      {"plain cosine, negative level", Light(above, -300, 2), 0, 1, false},
      {"inverse distance, far", Light(above, 300, 3), 5000, 1, true},
      {"inverse distance, negative level", Light(above, -300, 3), 0, 1, false},
      {"spotlight, on its axis", Spotlight(above, 300, 0, &below), 0, 1, true},
      {"spotlight, 45 degrees off a 20-degree cone", Spotlight(above, 300, 0, &below), 100, 1, false},
      {"spotlight, 42 degrees off a 45-degree cone", Spotlight(above, 300, 90, &below), 90, 1, true},
      {"spotlight, in its cone beyond reach", Spotlight(Vec3{0, 0, 290}, 300, 170, &below), 300, 1, false},
      {"-dist 2, scaled 200 of 300", Light(above, 300), 0, 2, true},
      {"-dist 2, 224 is scaled beyond reach", Light(above, 300), 200, 2, false},
      {"-dist 0.5, 412 is scaled within reach", Light(above, 300), 400, 0.5f, true},
      // Not below 0, so the plain order adds the NaN: the test must be made.
      {"NaN value from an infinite origin", Light(Vec3{INFINITY, 0, 50}, 300), 0, 1, true},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.what);
    LightSettings settings;
    settings.distanceScale = c.scale;
    for (bool blocked : {false, true}) {
      TraceScene scene;
      UseTree(scene, blocked);
      Outcome plain = LightOnePoint(c.light, c.x, scene.tree, settings, true);
      Outcome lumo = LightOnePoint(c.light, c.x, scene.tree, settings, false);
      EXPECT_EQ(plain.lineTests, 1);
      EXPECT_EQ(lumo.lineTests, c.tested ? 1 : 0);
      EXPECT_EQ(std::memcmp(&plain.value, &lumo.value, sizeof(double)), 0) << plain.value << " " << lumo.value;
      EXPECT_EQ(plain.usedSlots, lumo.usedSlots);
      // A point that is tested and visible gets light in these cases.
      if (c.tested && !blocked && !std::isnan(plain.value)) {
        EXPECT_GT(plain.value, 1);
      }
      if (!c.tested || blocked) {
        EXPECT_EQ(plain.usedSlots, 0);
      }
    }
  }
}

TEST(LineTestShortcutTest, FastScanMakesNoLineTestInEitherOrderAndLightsThroughWalls) {
  LightSettings settings;
  settings.fastScan = true;
  TraceScene scene;
  UseTree(scene, true);
  for (float angle : {0.0f, 1.0f, 2.0f, 3.0f}) {
    Outcome plain = LightOnePoint(Light(Vec3{0, 0, 101}, 300, angle), 0, scene.tree, settings, true);
    Outcome lumo = LightOnePoint(Light(Vec3{0, 0, 101}, 300, angle), 0, scene.tree, settings, false);
    EXPECT_EQ(plain.lineTests, 0);
    EXPECT_EQ(lumo.lineTests, 0);
    EXPECT_EQ(plain.value, lumo.value);
    EXPECT_GT(lumo.value, 1) << "angle " << angle;
  }
}

// A 64 x 32 face on z = 0 facing up: 5 x 3 luxels.
int32_t AddFloorFace(BspData& d) {
  d.planes[d.planeCount] = BspPlane{{0, 0, 1}, 0, 2};
  d.texInfos[0] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, 0};
  d.texInfoCount = 1;
  const float corners[4][2] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
  for (int i = 0; i < 4; ++i) d.vertexes[d.vertexCount + i] = BspVertex{{corners[i][0], corners[i][1], 0}};
  for (int i = 0; i < 4; ++i) {
    d.edges[d.edgeCount + i] = BspEdge{{static_cast<uint16_t>(d.vertexCount + i),
                                        static_cast<uint16_t>(d.vertexCount + (i + 1) % 4)}};
    d.surfEdges[d.surfEdgeCount + i] = d.edgeCount + i;
  }
  d.faces[d.faceCount] = BspFace{static_cast<int16_t>(d.planeCount), 0, d.surfEdgeCount, 4, 0, {0, 0, 0, 0}, 0};
  d.planeCount += 1;
  d.vertexCount += 4;
  d.edgeCount += 4;
  d.surfEdgeCount += 4;
  return d.faceCount++;
}

struct FaceOutcome {
  int64_t gridTests;
  int64_t lightTests;
  int32_t mapCount;
  uint8_t styles[4];
  std::vector<uint8_t> bytes;
};

// The floor face lit alone under the lights, over the open tree.
FaceOutcome LightFloor(const std::vector<Entity>& lights, bool literal) {
  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  for (const Entity& light : lights) *entities.Add() = light;
  int32_t face = AddFloorFace(*bsp);
  TraceTree tree;
  LightSettings settings;
  auto lightmap = std::make_unique<FaceLightmap>();
  const LightSet classic = ClassicLightsOf(entities);
  const LightingInputs inputs{*bsp, classic, tree, settings, NoInterrupt(), nullptr, ReferenceSwitches{literal}};
  EXPECT_EQ(BuildFaceLightmap(inputs, face, work, *lightmap).message(), "");
  FaceOutcome out{lightmap->counts.gridLineTests, lightmap->counts.contributionLineTests, lightmap->mapCount, {}, {}};
  std::memcpy(out.styles, lightmap->styles, 4);
  out.bytes.assign(lightmap->bytes, lightmap->bytes + lightmap->byteCount());
  return out;
}

TEST(LineTestShortcutTest, GridIsPlacedOnlyWhereSomeLightCanGiveSomething) {
  struct Case {
    const char* what;
    std::vector<Entity> lights;
    bool gridPlaced;
  };
  const Case cases[] = {
      {"linear light above the face", {Light(Vec3{32, 16, 100}, 300)}, true},
      {"linear light in plane range, every point beyond reach", {Light(Vec3{2000, 16, 100}, 300)}, false},
      {"light behind the face", {Light(Vec3{32, 16, -50}, 300, 1)}, false},
      {"negative inverse-square light", {Light(Vec3{32, 16, 100}, -300, 1)}, false},
      {"far inverse-square light", {Light(Vec3{5000, 16, 100}, 300, 1)}, true},
      {"one far and one near light", {Light(Vec3{2000, 16, 100}, 300), Light(Vec3{32, 16, 100}, 300, 2)}, true},
      // Lower than a unit above the points, the cosine could round to -1 and
      // the value turn positive: the grid is kept although no light arrives.
      {"light between the plane and the points", {Light(Vec3{2000, 16, 0.5}, 300)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceOutcome plain = LightFloor(c.lights, true);
    FaceOutcome lumo = LightFloor(c.lights, false);
    EXPECT_EQ(plain.gridTests, 15);  // one per point: the open tree sees every centre
    EXPECT_EQ(lumo.gridTests, c.gridPlaced ? 15 : 0);
    EXPECT_LE(lumo.lightTests, plain.lightTests);
    EXPECT_EQ(plain.mapCount, lumo.mapCount);
    EXPECT_EQ(std::memcmp(plain.styles, lumo.styles, 4), 0);
    EXPECT_EQ(plain.bytes, lumo.bytes);
  }
}

}  // namespace
