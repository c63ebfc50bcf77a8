// Damaged numbers in a map or its entities: each must end in a message or in
// a face left dark, never in an undefined conversion or overflow (the
// sanitizer build turns those into failures).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "entities/entity.h"
#include "lighting/classic_lights.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"
#include "test_interrupt.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One triangle of 32 units on z = 0 with a light of level 300 above it: lit
// when nothing is damaged. The tree stays empty, which is open space, so
// every line test still runs and finds nothing in the way.
struct LitTriangle {
  LitTriangle() {
    BspData& d = *bsp;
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

    light = entities.Add();
    std::strcpy(light->classname, "light");
    light->origin = Vec3{8, 8, 64};
    light->lightLevel = 300;
  }

  Status Light() {
    const LightSet lights = ClassicLightsOf(entities);
    return BuildFaceLightmap(LightingInputs{*bsp, lights, tree, settings, NoInterrupt()}, 0, *work, *lightmap);
  }

  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  Entity* light;
  TraceTree tree;
  LightSettings settings;
  std::unique_ptr<FaceLightWork> work = std::make_unique<FaceLightWork>();
  std::unique_ptr<FaceLightmap> lightmap = std::make_unique<FaceLightmap>();
};

struct HostileCase {
  const char* name;
  void (*damage)(LitTriangle&);
  const char* message;  // "" when the face must come out dark without one
};

TEST(RegressionHostileNumbersTest, DamagedNumbersEndInAMessageOrADarkFace) {
  const HostileCase cases[] = {
      {"vertex NaN", [](LitTriangle& m) { m.bsp->vertexes[1].point[0] = kNaN; }, "Bad surface extents"},
      {"vertex infinite", [](LitTriangle& m) { m.bsp->vertexes[2].point[1] = -kInfinity; }, "Bad surface extents"},
      {"vertex beyond int32 luxels", [](LitTriangle& m) { m.bsp->vertexes[1].point[0] = 1e30f; },
       "Bad surface extents"},
      {"texture vector NaN", [](LitTriangle& m) { m.bsp->texInfos[0].vecs[1][2] = kNaN; }, "Bad surface extents"},
      {"texture vector infinite", [](LitTriangle& m) { m.bsp->texInfos[0].vecs[0][0] = kInfinity; },
       "Bad surface extents"},
      // Far outside the range the extents start from, so the span is refused.
      {"texture offset 3e9", [](LitTriangle& m) { m.bsp->texInfos[0].vecs[0][3] = 3e9f; }, "Bad surface extents"},
      {"texture offset -3e9", [](LitTriangle& m) { m.bsp->texInfos[0].vecs[1][3] = -3e9f; }, "Bad surface extents"},
      {"plane normal NaN", [](LitTriangle& m) { m.bsp->planes[0].normal[2] = kNaN; }, ""},
      {"plane distance infinite", [](LitTriangle& m) { m.bsp->planes[0].dist = kInfinity; }, ""},
      {"light origin NaN", [](LitTriangle& m) { m.light->origin = Vec3{kNaN, kNaN, kNaN}; }, ""},
      {"light inverse-square at 1e300",
       [](LitTriangle& m) {
         m.light->angle = 1;
         m.light->origin = Vec3{8, 8, 1e300};
       },
       ""},
      {"light level most negative",
       [](LitTriangle& m) {
         m.light->angle = 3;
         m.light->lightLevel = INT32_MIN;
       },
       ""},
  };
  for (bool extra : {false, true}) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (extra ? " with -extra" : ""));
      LitTriangle triangle;
      triangle.settings.extraSampling = extra;
      c.damage(triangle);
      EXPECT_EQ(triangle.Light().message(), c.message);
      if (c.message[0] == 0) {
        EXPECT_EQ(triangle.lightmap->mapCount, 0);
        for (uint8_t style : triangle.lightmap->styles) EXPECT_EQ(style, 255);
      }
    }
  }
}

// The same triangle undamaged is lit, so the dark faces above are the
// damage's doing; and the largest light level wraps instead of overflowing.
TEST(RegressionHostileNumbersTest, SoundTriangleIsLitAndHugeLevelsWrap) {
  for (int32_t angle : {0, 1, 3}) {
    SCOPED_TRACE(angle);
    LitTriangle sound;
    sound.light->angle = static_cast<float>(angle);
    EXPECT_EQ(sound.Light().message(), "");
    EXPECT_GT(sound.lightmap->mapCount, 0);
    EXPECT_EQ(sound.lightmap->styles[0], 0);
    EXPECT_GT(sound.lightmap->brightness, 0);

    LitTriangle huge;
    huge.light->angle = static_cast<float>(angle);
    huge.light->lightLevel = INT32_MAX;
    EXPECT_EQ(huge.Light().message(), "");
  }
}

}  // namespace
