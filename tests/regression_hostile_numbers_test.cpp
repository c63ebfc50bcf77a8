// Damaged numbers in a map or its entities: each must end in a message or in
// a face left dark, never in an undefined conversion or overflow (the
// sanitizer build turns those into failures).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "console/console.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "entities/entity_test_reset.h"
#include "fatal_trap_support.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_data_store.h"
#include "lighting/trace_tree.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One triangle of 32 units on z = 0 with a light of level 300 above it: lit
// when nothing is damaged.
void BuildLitTriangle() {
  std::memset(&bspData, 0, sizeof bspData);
  ResetEntityTables();
  BspData& d = bspData;
  d.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
  d.planeCount = 1;
  d.texInfos[0] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, 0};
  d.texInfoCount = 1;
  d.vertexes[0] = BspVertex{{0, 0, 0}};
  d.vertexes[1] = BspVertex{{32, 0, 0}};
  d.vertexes[2] = BspVertex{{0, 32, 0}};
  d.vertexCount = 3;
  d.edges[0] = BspEdge{{0, 1}};
  d.edges[1] = BspEdge{{1, 2}};
  d.edges[2] = BspEdge{{2, 0}};
  d.edgeCount = 3;
  for (int32_t i = 0; i < 3; ++i) d.surfEdges[i] = i;
  d.surfEdgeCount = 3;
  d.faces[0] = BspFace{0, 0, 0, 3, 0, {0, 0, 0, 0}, 0};
  d.faceCount = 1;

  Entity& light = entityTable[entityCount++];
  std::strcpy(light.classname, "light");
  light.origin = Vec3{8, 8, 64};
  light.lightLevel = 300;

  traceNodes = nullptr;
  traceCursor = 0;  // open space: the line test still runs on every point
  lightDataStore.areaStart = bspData.lightData;
  lightDataStore.cursor = lightDataStore.areaStart;
  lightDataStore.areaEnd = lightDataStore.areaStart + MAX_MAP_LIGHTING;
}

struct HostileCase {
  const char* name;
  std::function<void()> damage;
  const char* message;  // "" when the face must come out dark without one
};

TEST(RegressionHostileNumbersTest, DamagedNumbersEndInAMessageOrADarkFace) {
  NeverAttachTerminal();
  const HostileCase cases[] = {
      {"vertex NaN", [] { bspData.vertexes[1].point[0] = kNaN; }, "Bad surface extents"},
      {"vertex infinite", [] { bspData.vertexes[2].point[1] = -kInfinity; }, "Bad surface extents"},
      {"vertex beyond int32 luxels", [] { bspData.vertexes[1].point[0] = 1e30f; }, "Bad surface extents"},
      {"texture vector NaN", [] { bspData.texInfos[0].vecs[1][2] = kNaN; }, "Bad surface extents"},
      {"texture vector infinite", [] { bspData.texInfos[0].vecs[0][0] = kInfinity; }, "Bad surface extents"},
      // Far outside the range the extents start from, so the span is refused.
      {"texture offset 3e9", [] { bspData.texInfos[0].vecs[0][3] = 3e9f; }, "Bad surface extents"},
      {"texture offset -3e9", [] { bspData.texInfos[0].vecs[1][3] = -3e9f; }, "Bad surface extents"},
      {"plane normal NaN", [] { bspData.planes[0].normal[2] = kNaN; }, ""},
      {"plane distance infinite", [] { bspData.planes[0].dist = kInfinity; }, ""},
      {"light origin NaN", [] { entityTable[0].origin = Vec3{kNaN, kNaN, kNaN}; }, ""},
      {"light inverse-square at 1e300",
       [] {
         entityTable[0].angle = 1;
         entityTable[0].origin = Vec3{8, 8, 1e300};
       },
       ""},
      {"light level most negative",
       [] {
         entityTable[0].angle = 3;
         entityTable[0].lightLevel = INT32_MIN;
       },
       ""},
  };
  for (int extra = 0; extra < 2; ++extra) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (extra ? " with -extra" : ""));
      extraSampling = extra;
      fastScan = 0;
      distanceScale = 1.0f;
      BuildLitTriangle();
      c.damage();
      std::string got = FatalMessageOf([] { BuildFaceLightmap(0); });
      EXPECT_EQ(got, c.message);
      if (c.message[0] == 0) {
        EXPECT_EQ(bspData.faces[0].lightOffset, -1);
        EXPECT_EQ(bspData.faces[0].styles[0], 255);
      }
    }
  }
  extraSampling = 0;
}

// The same triangle undamaged is lit, so the dark faces above are the
// damage's doing; and the largest light level wraps instead of overflowing.
TEST(RegressionHostileNumbersTest, SoundTriangleIsLitAndHugeLevelsWrap) {
  NeverAttachTerminal();
  for (int32_t angle : {0, 1, 3}) {
    SCOPED_TRACE(angle);
    BuildLitTriangle();
    entityTable[0].angle = static_cast<float>(angle);
    EXPECT_EQ(FatalMessageOf([] { BuildFaceLightmap(0); }), "");
    EXPECT_EQ(bspData.faces[0].lightOffset, 0);
    EXPECT_EQ(bspData.faces[0].styles[0], 0);
    EXPECT_GT(faceBrightness, 0);

    BuildLitTriangle();
    entityTable[0].angle = static_cast<float>(angle);
    entityTable[0].lightLevel = INT32_MAX;
    EXPECT_EQ(FatalMessageOf([] { BuildFaceLightmap(0); }), "");
  }
}

}  // namespace
