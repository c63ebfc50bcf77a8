// lumo makes a light's line test only where the point would get something
// from the light: these cases count the tests of both step orders on
// hand-built faces and demand the same light either way.

#include "lighting/line_test_counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bsp/bsp_data.h"
#include "console/console.h"
#include "console/interrupt.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_contribution.h"
#include "lighting/light_data_store.h"
#include "lighting/trace_test_tree.h"
#include "lighting/trace_tree.h"

namespace {

// Shared by every LightOnePoint and LightFloor call, so results must be copied out before the next
// one.
FaceLightWork work;  // too big for the stack

// An open tree (no nodes: all space is empty) or one that blocks every line.
void UseTree(bool blocked) {
  // Clears the planes, leaves and nodes that an earlier case added, so that the tree below starts
  // from nothing.
  std::memset(&bspData, 0, sizeof bspData);
  if (blocked) {
    // The plane is z = 0 and both of its sides are solid, so a line is blocked wherever it runs.
    AddNode(AddPlane(2, 0, 0, 1, 0), AddLeaf(CONTENTS_SOLID), AddLeaf(CONTENTS_SOLID));
    BuildTraceTree();
  } else {
    // Nothing is built for the open tree, so the cursor is reset to drop a blocking tree left by
    // the case before.
    traceCursor = 0;
  }
}

// Fields not set here stay zero, so the light has style 0 and no target. The angle picks the
// falloff: in the cases below 0 is linear, 1 inverse square, 2 plain cosine and 3 inverse
// distance.
Entity Light(Vec3 origin, int32_t level, float angle = 0) {
  Entity light{};
  std::strcpy(light.classname, "light");
  light.origin = origin;
  light.lightLevel = level;
  light.angle = angle;
  return light;
}

// What one call leaves behind, copied out of the globals so that two orders can be compared.
struct Outcome {
  int64_t lineTests;
  double value;
  int32_t usedSlots;
};

// One sample point at (x, 0, 1) on the plane z = 0, lit by the light in the
// given order.
Outcome LightOnePoint(const Entity& light, double x, bool literal) {
  // Also zeroes usedSlots and the values, so a light that adds nothing reads back as value 0 with
  // no slot used.
  std::memset(&work, 0, sizeof work);
  work.planeNormal = Vec3{0, 0, 1};
  work.pointCount = 1;
  work.samplePoints[0] = Vec3{x, 0, 1};
  // 255 marks a free slot; the zeroes left by the memset would read as style 0, which is a real
  // style.
  for (int32_t& style : work.slotStyles) style = 255;
  // The switch and the counters are global: set and clear them before the light is added, and put
  // the switch back at once so that later code runs in the normal order.
  literalStepOrder = literal;
  ClearLineTestCounters();
  AddLightToFace(light, work);
  literalStepOrder = false;
  return Outcome{contributionLineTests, work.slotValues[0][0], work.usedSlots};
}

// The settings are globals that outlive a test, so they are set before each case and the ones that
// the tests change are put back afterwards, even when an assertion ends a test early.
class LineTestShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fastScan = 0;
    extraSampling = 0;
    distanceScale = 1.0f;
    pauseMilliseconds = 0;
  }
  void TearDown() override {
    distanceScale = 1.0f;
    fastScan = 0;
    literalStepOrder = false;
  }
};

struct PointCase {
  const char* what;
  Entity light;
  double x;             // the sample point (x, 0, 1)
  float scale;          // -dist
  bool tested;          // lumo's order tests the line
};

// The light keeps only a pointer to the target, so the target must outlive it. The cast is needed
// because the field is not const.
Entity Spotlight(Vec3 origin, int32_t level, float angle, const Entity* target) {
  Entity light = Light(origin, level, angle);
  light.targetEntity = const_cast<Entity*>(target);
  return light;
}

// Runs each case with an open and a blocking tree, in both orders. The light must match bit for
// bit, while the number of tests may differ.
TEST_F(LineTestShortcutTest, LightTestsTheLineExactlyWhereThePointWouldGetSomething) {
  static const Entity below = Light(Vec3{0, 0, 0}, 0);
  const Vec3 above{0, 0, 101};  // 100 above the point at x = 0
  // Distances run from the light to (x, 0, 1). At x = 400 that is sqrt(400² + 100²) = 412, beyond
  // 300, though the plane is only 101 away. At x = 200 it is 224, which -dist 2 scales to 447, and
  // -dist 0.5 scales 412 to 206. Off the axis, x = 100 gives atan(100 / 100) = 45 degrees and x =
  // 90 gives 42. The light at height 290 is 417 from its point, 46 degrees off the axis.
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
    distanceScale = c.scale;
    for (bool blocked : {false, true}) {
      UseTree(blocked);
      Outcome plain = LightOnePoint(c.light, c.x, true);
      Outcome lumo = LightOnePoint(c.light, c.x, false);
      // The plain order tests the line even where the point gets nothing, so each light here must
      // pass the plane and range tests.
      EXPECT_EQ(plain.lineTests, 1);
      EXPECT_EQ(lumo.lineTests, c.tested ? 1 : 0);
      // Comparing bytes lets a NaN match the same NaN, which == would refuse, and tells 0 from -0.
      EXPECT_EQ(std::memcmp(&plain.value, &lumo.value, sizeof(double)), 0) << plain.value << " " << lumo.value;
      EXPECT_EQ(plain.usedSlots, lumo.usedSlots);
      // A point that is tested and visible gets light in these cases.
      if (c.tested && !blocked && !std::isnan(plain.value)) {
        EXPECT_GT(plain.value, 1);
      }
      if (!c.tested || blocked) {
        // A light that adds nothing must not claim a style slot. The check above carries this over
        // to lumo's order.
        EXPECT_EQ(plain.usedSlots, 0);
      }
    }
  }
}

// The tree blocks every line, so light can arrive only if no test is made. The four angles cover
// four falloffs.
TEST_F(LineTestShortcutTest, FastScanMakesNoLineTestInEitherOrderAndLightsThroughWalls) {
  fastScan = 1;
  UseTree(true);
  for (float angle : {0.0f, 1.0f, 2.0f, 3.0f}) {
    Outcome plain = LightOnePoint(Light(Vec3{0, 0, 101}, 300, angle), 0, true);
    Outcome lumo = LightOnePoint(Light(Vec3{0, 0, 101}, 300, angle), 0, false);
    EXPECT_EQ(plain.lineTests, 0);
    EXPECT_EQ(lumo.lineTests, 0);
    EXPECT_EQ(plain.value, lumo.value);
    EXPECT_GT(lumo.value, 1) << "angle " << angle;
  }
}

// A 64 x 32 face on z = 0 facing up: 5 x 3 luxels.
int32_t AddFloorFace() {
  // The texture axes are plain x and y, so luxels 16 units apart give 64 / 16 + 1 = 5 by 32 / 16 +
  // 1 = 3, or 15 points.
  BspData& d = bspData;
  d.planes[d.planeCount] = BspPlane{{0, 0, 1}, 0, 2};
  d.texInfos[0] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, 0};
  d.texInfoCount = 1;
  const float corners[4][2] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
  for (int i = 0; i < 4; ++i) d.vertexes[d.vertexCount + i] = BspVertex{{corners[i][0], corners[i][1], 0}};
  for (int i = 0; i < 4; ++i) {
    // Edge i runs from corner i to the next, and % 4 closes the loop from corner 3 to corner 0.
    // The positive surfedge numbers walk each edge forward.
    d.edges[d.edgeCount + i] = BspEdge{{static_cast<uint16_t>(d.vertexCount + i),
                                        static_cast<uint16_t>(d.vertexCount + (i + 1) % 4)}};
    d.surfEdges[d.surfEdgeCount + i] = d.edgeCount + i;
  }
  // Uses the counts as the indices of the plane and first surfedge just written, so they may grow
  // only after this.
  d.faces[d.faceCount] = BspFace{static_cast<int16_t>(d.planeCount), 0, d.surfEdgeCount, 4, 0, {0, 0, 0, 0}, 0};
  d.planeCount += 1;
  d.vertexCount += 4;
  d.edgeCount += 4;
  d.surfEdgeCount += 4;
  return d.faceCount++;
}

// Holds copies, because the next LightFloor call clears the map and its light data.
struct FaceOutcome {
  int64_t gridTests;
  int64_t lightTests;
  int32_t lightOffset;
  uint8_t styles[4];
  std::vector<uint8_t> bytes;
};

// Rebuilds the map, entities and light store from nothing, so both orders start from the same
// state and their offsets and bytes can be compared.
FaceOutcome LightFloor(const std::vector<Entity>& lights, bool literal) {
  std::memset(&bspData, 0, sizeof bspData);
  std::memset(entityTable, 0, sizeof entityTable);
  entityCount = 0;
  for (const Entity& light : lights) entityTable[entityCount++] = light;
  int32_t face = AddFloorFace();
  traceCursor = 0;
  // The store hands out space from the map's own light data, starting at its first byte.
  lightDataStore.areaStart = lightDataStore.cursor = bspData.lightData;
  lightDataStore.areaEnd = bspData.lightData + MAX_MAP_LIGHTING;
  literalStepOrder = literal;
  ClearLineTestCounters();
  BuildFaceLightmap(face);
  literalStepOrder = false;
  FaceOutcome out{gridLineTests, contributionLineTests, bspData.faces[face].lightOffset, {}, {}};
  std::memcpy(out.styles, bspData.faces[face].styles, 4);
  // The bytes from the start to the cursor are what this face took; the range is empty if it took
  // none.
  out.bytes.assign(lightDataStore.areaStart, lightDataStore.cursor);
  return out;
}

TEST_F(LineTestShortcutTest, GridIsPlacedOnlyWhereSomeLightCanGiveSomething) {
  NeverAttachTerminal();
  struct Case {
    const char* what;
    std::vector<Entity> lights;
    bool gridPlaced;
  };
  // The points reach x = 64 at most, so a light at x = 2000 is over 1900 units from all of them,
  // though its plane distance of 100 is within 300. A far inverse-square light has no such limit
  // and keeps the grid.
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
    // Only an upper bound: lumo may skip light tests, but must never make more than the plain
    // order.
    EXPECT_LE(lumo.lightTests, plain.lightTests);
    EXPECT_EQ(plain.lightOffset, lumo.lightOffset);
    EXPECT_EQ(std::memcmp(plain.styles, lumo.styles, 4), 0);
    EXPECT_EQ(plain.bytes, lumo.bytes);
  }
}

}  // namespace
