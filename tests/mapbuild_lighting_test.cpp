// lumo lights maps of known geometry from lumo-mapbuild as the geometry
// demands: shadows behind pillars, no light on faces turned away, spotlight
// cones, and the style of switchable lights. The light maps are read back
// from the file that lumo rewrote.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "mapbuild_probe.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"

namespace {

class MapbuildLightingTest : public ::testing::Test {
 protected:
  // Builds the scene, lights it with lumo and loads the lit map.
  void BuildLightAndLoad(const std::string& scene) {
    BuiltMap built = BuildSceneMap(scene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    ProgramResult lit = RunLumo({built.mapPath});
    ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput << lit.standardError;
    ASSERT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
    ASSERT_GT(map.lightDataSize(), 0);
  }

  void ExpectNoLightData(int face) {
    ASSERT_GE(face, 0);
    EXPECT_EQ(map.faces[face].lightOffset, -1);
    for (uint8_t style : map.faces[face].styles) EXPECT_EQ(style, 255);
  }

  PosixDisk disk;
  BspDataPtr loaded = NewBspData();
  BspData& map = *loaded;
};

TEST_F(MapbuildLightingTest, PillarCastsAShadowAndItsBackGetsNoLight) {
  ASSERT_NO_FATAL_FAILURE(BuildLightAndLoad(
      "world 0 0 0 512 256 256\n"
      "box 128 104 0 160 152 224\n"  // pillar between the light and the floor at x = 224
      "light 64 128 160 400\n"));
  const std::array<double, 3> shadow{224, 128, 0}, beside{224, 40, 0};
  int shadowFace = FaceHolding(map, 2, 0, true, shadow), besideFace = FaceHolding(map, 2, 0, true, beside);
  ASSERT_GE(shadowFace, 0);
  ASSERT_GE(besideFace, 0);
  ASSERT_GE(map.faces[shadowFace].lightOffset, 0);
  ASSERT_GE(map.faces[besideFace].lightOffset, 0);
  EXPECT_EQ(map.faces[besideFace].styles[0], 0);
  int dark = LuxelAt(map, shadowFace, shadow), bright = LuxelAt(map, besideFace, beside);
  EXPECT_EQ(dark, 0);
  EXPECT_GT(bright, 100);

  // The pillar's side toward the light is lit; its far side, at x = 160
  // looking toward +x, has the light behind its plane.
  int front = FaceHolding(map, 0, 128, false, {128, 128, 100});
  ASSERT_GE(front, 0);
  EXPECT_GE(map.faces[front].lightOffset, 0);
  ExpectNoLightData(FaceHolding(map, 0, 160, true, {160, 128, 100}));
}

TEST_F(MapbuildLightingTest, SpotlightLightsItsTargetAndNotTheFloorOutsideItsCone) {
  ASSERT_NO_FATAL_FAILURE(BuildLightAndLoad(
      "world 0 0 0 512 256 256\n"
      "light 128 128 224 400 target spot angle 30\n"
      "entity info_null 128 128 0 targetname spot\n"));
  const std::array<double, 3> target{128, 128, 0}, outside{304, 128, 0};
  int targetFace = FaceHolding(map, 2, 0, true, target), outsideFace = FaceHolding(map, 2, 0, true, outside);
  ASSERT_GE(targetFace, 0);
  ASSERT_GE(outsideFace, 0);
  ASSERT_GE(map.faces[targetFace].lightOffset, 0);
  EXPECT_GT(LuxelAt(map, targetFace, target), 150);
  // 38 degrees off the axis, within reach: a plain light of level 400 would
  // give it about 100. Its face is lit nearer the target.
  ASSERT_GE(map.faces[outsideFace].lightOffset, 0);
  EXPECT_EQ(LuxelAt(map, outsideFace, outside), 0);
  // The ceiling is behind the light.
  ExpectNoLightData(FaceHolding(map, 2, 256, false, {128, 128, 256}));
}

TEST_F(MapbuildLightingTest, NamedLightGetsStyle32OnItsFacesAndInTheEntityText) {
  ASSERT_NO_FATAL_FAILURE(BuildLightAndLoad(
      "world 0 0 0 512 256 256\n"
      "light 128 128 128 300\n"
      "light 384 128 128 300 targetname lamp\n"));
  std::string text(map.entityText);
  EXPECT_NE(text.find("\"style\" \"32\"\n\"targetname\" \"lamp\"\n"), std::string::npos) << text;

  // The floor piece under the lamp is also reached by the plain light, which
  // comes first in the entity table: two light maps, style 0 then 32. At the
  // lamp's foot the plain light is out of reach, the lamp is bright.
  const std::array<double, 3> nearLamp{448, 128, 0};
  int floor = FaceHolding(map, 2, 0, true, nearLamp);
  ASSERT_GE(floor, 0);
  const BspFace& face = map.faces[floor];
  ASSERT_GE(face.lightOffset, 0);
  EXPECT_EQ(face.styles[0], 0);
  EXPECT_EQ(face.styles[1], 32);
  EXPECT_EQ(face.styles[2], 255);
  EXPECT_EQ(LuxelAt(map, floor, nearLamp, 0), 0);
  EXPECT_GT(LuxelAt(map, floor, nearLamp, 1), 100);

  // The east wall lies beyond the plain light's reach: the lamp's style only.
  int eastWall = FaceHolding(map, 0, 512, false, {512, 128, 128});
  ASSERT_GE(eastWall, 0);
  const BspFace& wall = map.faces[eastWall];
  ASSERT_GE(wall.lightOffset, 0);
  EXPECT_EQ(wall.styles[0], 32);
  EXPECT_EQ(wall.styles[1], 255);
}

TEST_F(MapbuildLightingTest, DemoSceneLightsWithoutWarnings) {
  std::string directory = MakeTempDir();
  BuiltMap built = BuildSceneMap(ReadFileBytes(LUMO_SOURCE_DIR "/examples/demo.scene"), directory);
  ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  ProgramResult lit = RunLumo({built.mapPath});
  ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput;
  std::string log = ReadFileBytes(directory + "/scene.log");
  EXPECT_EQ(log.find("unmatched target"), std::string::npos) << log;
  EXPECT_EQ(log.find("Too many light styles"), std::string::npos) << log;
  EXPECT_NE(log.find("1 switchable light styles"), std::string::npos) << log;

  ASSERT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
  int special = 0, lit32 = 0, lit5 = 0, dark = 0;
  for (int f = 0; f < map.faceCount; ++f) {
    const BspFace& face = map.faces[f];
    if (map.texInfos[face.texInfo].flags & TEX_SPECIAL) {
      ++special;
      EXPECT_EQ(face.lightOffset, -1);
      continue;
    }
    if (face.lightOffset < 0) ++dark;
    for (uint8_t style : face.styles) {
      lit32 += style == 32;
      lit5 += style == 5;
    }
  }
  EXPECT_GT(special, 0);
  EXPECT_GT(lit32, 0);
  EXPECT_GT(lit5, 0);
  EXPECT_LT(dark, map.faceCount / 4) << "most of the demo should be lit";
}

}  // namespace
