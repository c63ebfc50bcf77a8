// The modern model on whole runs: the option and its line in the log, maps
// without its keys lit to the byte as the classic model lights them, and
// sunlight and sky light on built scenes, read back from the file that lumo
// rewrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "lit_scene.h"
#include "program_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(ModernRunTest, TheOptionIsKnownAndTheLogSaysWhichModelLitTheMap) {
  LitScene lit("world 0 0 0 256 256 256\nlight 128 128 128 300\n", {"-modern"});
  EXPECT_EQ(lit.run.standardError, "");
  const std::string log = LogOf(lit);
  EXPECT_NE(log.find("\t2 entities read\n\tUsing the modern light model.\nStarting lighting thread.\n"),
            std::string::npos)
      << log;
  LitScene classic("world 0 0 0 256 256 256\nlight 128 128 128 300\n", {});
  const std::string classicLog = LogOf(classic);
  EXPECT_NE(classicLog.find("\t2 entities read\nStarting lighting thread.\n"), std::string::npos) << classicLog;
}

// Maps and scenes that carry none of the modern model's keys.
TEST(ModernRunTest, AMapWithoutItsKeysIsLitToTheByteAsTheClassicModelLightsIt) {
  std::vector<std::string> sources;
  for (const char* name : {"brick01.bsp", "prefab_spawner.bsp", "prefab_styles.bsp"}) {
    if (SharedMapExists(name)) sources.push_back(SharedMapPath(name));
  }
  const std::string dir = MakeTempDir();
  for (const char* scene : {"demo", "pillar_room", "spotlight", "styles"}) {
    BuiltMap built = BuildSceneMap(ReadFileBytes(std::string(LUMO_SOURCE_DIR) + "/examples/" + scene + ".scene"),
                                   MakeTempDir());
    ASSERT_EQ(built.run.exitStatus, 0);
    sources.push_back(built.mapPath);
  }
  for (const std::string& source : sources) {
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{}, {"-extra"}, {"-fast"}, {"-dist", "2"}}) {
      SCOPED_TRACE(source + (mode.empty() ? "" : " " + mode[0]));
      const std::string classic = CopyFileTo(source, dir, "classic.bsp");
      const std::string modern = CopyFileTo(source, dir, "modern.bsp");
      std::vector<std::string> classicArguments = mode, modernArguments = mode;
      classicArguments.push_back(classic);
      modernArguments.insert(modernArguments.begin(), "-modern");
      modernArguments.push_back(modern);
      ASSERT_EQ(RunLumo(classicArguments, "", {"LUMO_PAUSE=0"}).exitStatus, 0);
      ASSERT_EQ(RunLumo(modernArguments, "", {"LUMO_PAUSE=0"}).exitStatus, 0);
      EXPECT_TRUE(ReadFileBytes(classic) == ReadFileBytes(modern));
    }
  }
}

// A room whose ceiling, 200 up, has a hole of 64 x 64 over the middle into
// the sky; a sun of 200.
std::string HoleScene(const std::string& sunKeys, const std::string& extra = "") {
  return "world -512 -256 0 512 256 320 _sunlight 200 " + sunKeys +
         "\n"
         "box -512 -256 200 512 -32 320\n"
         "box -512 32 200 512 256 320\n"
         "box -512 -32 200 -32 32 320\n"
         "box 32 -32 200 512 32 320\n"
         "box -32 -32 200 32 32 320 sky\n" +
         extra;
}

TEST(ModernSunTest, TheHolesPatchOfSunMovesWithTheSunAndASolidBoxBlocksIt) {
  // Straight down, the patch lies under the hole: the sample points 1 unit
  // up see the sky through it with the cosine 1.
  LitScene down(HoleScene(""), {"-modern"});
  EXPECT_EQ(down.FloorAt(0, 0), 200);
  EXPECT_EQ(down.FloorAt(16, -16), 200);
  EXPECT_LE(down.FloorAt(64, 0), 0);
  EXPECT_LE(down.FloorAt(-64, 0), 0);
  EXPECT_LE(down.FloorAt(0, 80), 0);

  // Travelling toward +x, 60 degrees down: the patch moves 199 / tan 60 =
  // 115 units toward +x, and the floor meets the sun at 60 degrees.
  LitScene slanted(HoleScene("_sun_mangle \"0 -60 0\""), {"-modern"});
  const int lit = static_cast<int>(200 * std::sin(kPi / 3));
  EXPECT_LE(slanted.FloorAt(0, 0), 0);
  EXPECT_EQ(slanted.FloorAt(112, 0), lit);
  EXPECT_EQ(slanted.FloorAt(128, 16), lit);
  EXPECT_LE(slanted.FloorAt(64, 0), 0);
  EXPECT_LE(slanted.FloorAt(176, 0), 0);

  // Turned by yaw 90 the patch moves toward +y instead.
  LitScene turned(HoleScene("_sun_mangle \"90 -60 0\""), {"-modern"});
  EXPECT_LE(turned.FloorAt(112, 0), 0);
  EXPECT_EQ(turned.FloorAt(0, 112), lit);

  // A slab hung below the hole shades the floor under it.
  LitScene blocked(HoleScene("", "box -48 -48 150 48 48 160\n"), {"-modern"});
  EXPECT_LE(blocked.FloorAt(0, 0), 0);

  // -fast tests no line: the whole floor is in the sun.
  LitScene fast(HoleScene(""), {"-modern", "-fast"});
  EXPECT_EQ(fast.FloorAt(0, 0), 200);
  EXPECT_EQ(fast.FloorAt(-400, 200), 200);

  // The classic model lights none of it.
  LitScene classic(HoleScene(""), {});
  EXPECT_EQ(classic.FloorAt(0, 0), -1);
}

// The cosine-weighted share of the sky a floor point at (0, 0, 1) sees
// under a roof over |x| < halfWidth from z = roofHeight up, in a world of
// |x| < worldX, |y| < worldY whose sky begins at roofHeight beside the roof:
// a direction is open when it reaches that height within the world and
// beside the roof. Integrated finely, apart from lumo's own directions.
double OpenShareUnderRoof(double halfWidth, double roofHeight, double worldX, double worldY) {
  const int steps = 1000;
  const double rise = roofHeight - 1;
  double open = 0;
  for (int i = 0; i < steps; ++i) {
    const double theta = (i + 0.5) / steps * (kPi / 2);
    const double reach = rise * std::tan(theta);
    for (int j = 0; j < 4 * steps; ++j) {
      const double phi = (j + 0.5) / (4 * steps) * 2 * kPi;
      const double x = std::fabs(reach * std::cos(phi)), y = std::fabs(reach * std::sin(phi));
      if (x > halfWidth && x < worldX && y < worldY) open += std::cos(theta) * std::sin(theta);
    }
  }
  return open * (kPi / 2 / steps) * (2 * kPi / (4 * steps)) / kPi;
}

TEST(ModernSkyTest, OpenFloorCoveredWalkAndClosedRoom) {
  // The sky begins 16 up over a wide world: an open floor sees it all but
  // for the walls far off at an elevation below one degree.
  LitScene open("world -1024 -1024 0 1024 1024 32 _sunlight2 100\nbox -1024 -1024 16 1024 1024 32 sky\n",
                {"-modern"});
  EXPECT_NEAR(open.FloorAt(0, 0), 100, 1);

  // A walk under a roof 128 up and 128 wide, open to the sky on both sides
  // along its length.
  LitScene walk(
      "world -1024 -256 0 1024 256 192 _sunlight2 100\n"
      "box -1024 -256 128 -64 256 192 sky\n"
      "box 64 -256 128 1024 256 192 sky\n"
      "box -64 -256 128 64 256 192\n",
      {"-modern"});
  const double share = 100 * OpenShareUnderRoof(64, 128, 1024, 256);
  EXPECT_GT(share, 30);
  EXPECT_NEAR(walk.FloorAt(0, 0), share, 0.05 * share);

  // Two rooms apart: the one without sky gets exactly nothing.
  LitScene rooms(
      "world -512 -256 0 512 256 256 _sunlight2 100\n"
      "box -16 -256 0 16 256 256\n"
      "box -512 -256 192 -16 256 256 sky\n",
      {"-modern"});
  EXPECT_GT(rooms.FloorAt(-256, 0), 50);
  EXPECT_EQ(rooms.FloorAt(256, 0), -1);
}

}  // namespace

namespace {

struct SceneRuleCase {
  const char* what;
  int level;         // of the light at (256 256 101)
  const char* keys;  // of the light
  double x;          // the floor luxel at (x 256 0)
  int expected;
};

// The rules on whole runs: a light over the middle of a floor, its luxels
// read back from the lit map.
TEST(ModernRunTest, EachRuleLightsTheFloorAsItsFormulaSays) {
  // The luxel at (352 256 0) samples (352 256 1), 96 aside and 100 below.
  const double r = std::sqrt(96.0 * 96 + 100 * 100);
  const double aside = (300 - r) * (0.5 + 0.5 * (100 / r));
  const SceneRuleCase cases[] = {
      {"no key", 300, "", 256, 200},
      {"delay 1", 300, "delay 1", 256, 240},
      {"delay 2", 300, "delay 2", 256, 245},
      {"delay 3", 200, "delay 3", 256, 200},
      {"wait 2", 300, "wait 2", 256, 100},
      {"colour: the grey of red is its red", 300, "_color \"255 0 0\"", 256, 200},
      {"no spotlight", 300, "", 352, static_cast<int>(aside)},
      {"mangle: 44 degrees off its axis", 300, "mangle \"0 -90 0\"", 352, 0},
      {"mangle: on its axis", 300, "mangle \"0 -90 0\"", 256, 200},
  };
  for (const SceneRuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    LitScene lit("world 0 0 0 512 512 512\nlight 256 256 101 " + std::to_string(c.level) + " " + c.keys + "\n",
                 {"-modern"});
    EXPECT_EQ(std::max(lit.FloorAt(c.x, 256), 0), c.expected);
  }
}

TEST(ModernRunTest, MinimumLightOfTheWorldAndOfABrushModel) {
  LitScene lit(
      "world 0 0 0 512 512 512 _minlight 30\n"
      "light 256 256 101 300\n"
      "brush func_wall _minlight 50\n"
      "box 400 400 200 448 448 248\n"
      "end\n",
      {"-modern"});
  EXPECT_EQ(lit.FloorAt(256, 256), 200) << "above the minimum";
  EXPECT_EQ(lit.FloorAt(16, 16), 15) << "out of the light's reach: half the minimum";
  // The brush box's top faces up at z = 248; the light is 153 below it.
  const int top = FaceHolding(lit.map, 2, 248, true, {424, 424, 248});
  ASSERT_GE(top, 0);
  ASSERT_GE(lit.map.faces[top].lightOffset, 0);
  EXPECT_EQ(LuxelAt(lit.map, top, {424, 424, 248}), 25);
}

// A glowing face is as bright as its surface light, in the light's style,
// whatever else reaches it; a face of another texture is not raised.
TEST(ModernRunTest, AGlowingFaceShowsItsLightsLevel) {
  LitScene lit(
      "world 0 0 0 512 512 512\n"
      "box 192 192 0 320 320 16 texture glow\n"
      "box 32 32 0 96 96 16 texture blink\n"
      "light 256 256 200 150 _surface glow\n"
      "light 64 64 200 120 _surface blink style 5\n",
      {"-modern"});
  const int glowTop = FaceHolding(lit.map, 2, 16, true, {256, 256, 16});
  const int blinkTop = FaceHolding(lit.map, 2, 16, true, {64, 64, 16});
  ASSERT_GE(glowTop, 0);
  ASSERT_GE(blinkTop, 0);
  EXPECT_EQ(lit.map.faces[glowTop].styles[0], 0);
  EXPECT_EQ(LuxelAt(lit.map, glowTop, {256, 256, 16}), 150);
  EXPECT_EQ(LuxelAt(lit.map, glowTop, {200, 200, 16}), 150);
  // The blinking panel glows in its own style; the steady glow of the other
  // panel reaches it too, in style 0.
  const uint8_t* styles = lit.map.faces[blinkTop].styles;
  const int slot = styles[0] == 5 ? 0 : styles[1] == 5 ? 1 : -1;
  ASSERT_GE(slot, 0);
  EXPECT_EQ(LuxelAt(lit.map, blinkTop, {64, 64, 16}, slot), 120);
  EXPECT_LT(lit.FloorAt(480, 480), 120) << "the floor far off is not raised";
}

// -scale multiplies every light's value after its hold and before its
// colour and dirt, but not the minimum light, and the cut comes last: a
// point light and a glowing face scale, the floor of the minimum does not.
TEST(ModernRunTest, ScaleMultipliesEveryLightButNotTheMinimum) {
  const std::string scene =
      "world 0 0 0 1024 512 512 _minlight 60\n"
      "box 512 0 0 528 512 512\n"
      "box 0 0 448 512 512 512\n"
      "light 256 256 201 300\n"
      "box 600 200 0 700 300 16 texture glow\n"
      "light 650 250 300 60 _surface glow\n";
  LitScene once(scene, {"-modern"});
  LitScene twice(scene, {"-modern", "-scale", "2"});
  // Under the lamp: (300 - 200) x 1, doubled.
  EXPECT_EQ(once.FloorAt(256, 256), 100);
  EXPECT_EQ(twice.FloorAt(256, 256), 200);
  // Beyond the lamp's reach: the minimum's floor (30), not doubled.
  EXPECT_EQ(once.FloorAt(16, 16), 30);
  EXPECT_EQ(twice.FloorAt(16, 16), 30);
  // The glowing slab's top: its level, doubled.
  const int top = FaceHolding(once.map, 2, 16, true, {650, 250, 16});
  ASSERT_GE(top, 0);
  EXPECT_EQ(LuxelAt(once.map, top, {650, 250, 16}), 60);
  EXPECT_EQ(LuxelAt(twice.map, top, {650, 250, 16}), 120);
}

struct MalformedSceneCase {
  const char* world;  // keys of the world
  const char* light;  // keys of the light at (256 256 101)
  const char* note;
};

// A malformed value counts as no key: the light data are those of the map
// without it, and the log names it.
TEST(ModernRunTest, AMalformedValueLeavesTheLightAsWithoutTheKey) {
  const MalformedSceneCase cases[] = {
      {"", "_color \"1 2\"", "Entity 1 (light) at (256 256 101): \"_color\" \"1 2\" is not three finite numbers; ignored"},
      {"", "delay 1e999", "Entity 1 (light) at (256 256 101): \"delay\" \"1e999\" is no finite number; ignored"},
      {"", "wait 1e400", "Entity 1 (light) at (256 256 101): \"wait\" \"1e400\" is no finite number; ignored"},
      {"", "mangle \"0 -90\"", "Entity 1 (light) at (256 256 101): \"mangle\" \"0 -90\" is not three finite numbers; ignored"},
      {"", "_softangle 1e999", "Entity 1 (light) at (256 256 101): \"_softangle\" \"1e999\" is no finite number; ignored"},
      {"", "_sun 1e999", "Entity 1 (light) at (256 256 101): \"_sun\" \"1e999\" is no finite number; ignored"},
      {"_minlight 1e999", "", "Entity 0 (worldspawn) at (0 0 0): \"_minlight\" \"1e999\" is no finite number; ignored"},
      {"_sunlight 1e999", "", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight\" \"1e999\" is no finite number; ignored"},
      {"_sunlight2 -1e999", "", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight2\" \"-1e999\" is no finite number; ignored"},
      {"_sunlight3 1e309", "", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight3\" \"1e309\" is no finite number; ignored"},
  };
  LitScene plain("world 0 0 0 512 512 512\nlight 256 256 101 300\n", {"-modern"});
  const std::string plainLight(plain.map.lightData(), plain.map.lightData() + plain.map.lightDataSize());
  for (const MalformedSceneCase& c : cases) {
    SCOPED_TRACE(std::string(c.world) + c.light);
    LitScene lit(std::string("world 0 0 0 512 512 512 ") + c.world + "\nlight 256 256 101 300 " + c.light + "\n",
                 {"-modern"});
    EXPECT_TRUE(std::string(lit.map.lightData(), lit.map.lightData() + lit.map.lightDataSize()) == plainLight);
    const std::string log = LogOf(lit);
    EXPECT_NE(log.find(std::string("\n") + c.note + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("\n*** ", log.find("*** BEGIN LUMO ***") + 1), std::string::npos) << "a note is no warning";
  }
}

}  // namespace
