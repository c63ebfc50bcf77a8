// Surface lights on whole runs: a glowing patch of floor beside a wall, read
// back from the map lumo lit with -modern.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lit_scene.h"

namespace {

// A room with a slab 8 high against its west wall, y0 to y1 long and 64
// deep, whose faces are glow, and a template of the given keys.
std::string PatchScene(int y0, int y1, const std::string& texture, const std::string& keys) {
  return "world 0 0 0 512 512 384\n"
         "box 0 " + std::to_string(y0) + " 0 64 " + std::to_string(y1) + " 8 texture " + texture +
         "\n"
         "light 256 256 300 200 " + keys + "\n";
}

// The west wall's luxel at (0, y, z), or -1 without light data.
int WallAt(const LitScene& lit, double y, double z) {
  const int face = FaceHolding(lit.map, 0, 0, true, {0, y, z});
  EXPECT_GE(face, 0);
  if (face < 0 || lit.map.faces[face].lightOffset < 0) return -1;
  return LuxelAt(lit.map, face, {0, y, z});
}

constexpr double kPi = 3.141592653589793;

// The view factor from the wall's sample point (1, y, z) to the slab's top
// (x 0..64 at height 8, y0..y1): only its part beyond x = 1 lies in front
// of the point. The integral of x h / (pi r^4) over that part, done over x,
// leaves one over y in closed form. The slab's other faces turn away from
// the wall points between y0 and y1.
double TopsViewFactorAt(int y0, int y1, double y, double z) {
  const double h = z - 8, a = 63, far = std::sqrt(h * h + a * a);
  auto along = [&](double t) { return std::atan(t / h) / h - std::atan(t / far) / far; };
  return h / (2 * kPi) * (along(y1 - y) - along(y0 - y));
}

TEST(SurfaceLightSceneTest, TheWallBesideAGlowingPatchGetsLTimesItsViewFactor) {
  LitScene patch(PatchScene(192, 320, "glow", "_surface glow"), {"-modern"});
  EXPECT_EQ(patch.run.standardError, "");
  // Every luxel of the wall over the slab, from just above it up.
  for (double y = 192; y <= 320; y += 16) {
    for (double z = 16; z <= 176; z += 16) {
      SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
      const double expected = 200 * TopsViewFactorAt(192, 320, y, z);
      const int luxel = WallAt(patch, y, z);
      EXPECT_LE(luxel, 1.1 * expected + 1);
      EXPECT_NEAR(luxel, expected, 0.02 * expected + 1);
    }
  }
  EXPECT_GT(WallAt(patch, 256, 16), WallAt(patch, 256, 176) + 50);

  // Twice as long, with the wall points as before in its middle.
  LitScene doubled(PatchScene(128, 384, "glow", "_surface glow"), {"-modern"});
  const double before = 200 * TopsViewFactorAt(192, 320, 256, 80), after = 200 * TopsViewFactorAt(128, 384, 256, 80);
  ASSERT_GT(after, before + 4);
  EXPECT_NEAR(WallAt(doubled, 256, 80), after, 1);

  // The template's keys: its style and colour; delay and wait are a point
  // light's and change nothing.
  LitScene keyed(PatchScene(192, 320, "glow", "_surface glow style 5 _color \"0.5 0.5 0.5\" delay 2 wait 4"),
                 {"-modern"});
  const int face = FaceHolding(keyed.map, 0, 0, true, {0, 256, 80});
  ASSERT_GE(face, 0);
  EXPECT_EQ(keyed.map.faces[face].styles[0], 5);
  EXPECT_NEAR(WallAt(keyed, 256, 80), before * 0.5, 1);

  // Without -modern the template is a point light of the classic model: it
  // lights the ceiling 84 above it, and the glowing faces give nothing.
  LitScene classic(PatchScene(192, 320, "glow", "_surface glow"), {});
  const int ceiling = FaceHolding(classic.map, 2, 384, false, {256, 256, 384});
  ASSERT_GE(ceiling, 0);
  EXPECT_GT(LuxelAt(classic.map, ceiling, {256, 256, 384}), 100);
  EXPECT_LE(WallAt(classic, 256, 48), 0);
}

TEST(SurfaceLightSceneTest, OnlyFacesOfTheTemplatesTextureGlowAndTheTemplateItselfLightsNothing) {
  // Another texture: nothing at all is lit, and the note says why.
  LitScene other(PatchScene(192, 320, "other", "_surface glow"), {"-modern"});
  EXPECT_EQ(other.map.lightDataSize(), 0);
  EXPECT_NE(LogOf(other).find("\nEntity 1 (light) at (256 256 300): \"_surface\" \"glow\" names the texture of no face; no light\n"),
            std::string::npos)
      << LogOf(other);
  // The name matches without regard to case.
  LitScene upper(PatchScene(192, 320, "GLOW", "_surface glow"), {"-modern"});
  EXPECT_GT(WallAt(upper, 256, 16), 40);

  // The glowing patch in a room of its own, the template across a wall: the
  // template's room stays dark.
  LitScene apart(
      "world 0 0 0 512 512 384\n"
      "box 256 0 0 272 512 384\n"
      "box 0 192 0 64 320 8 texture glow\n"
      "light 400 256 100 300 _surface glow\n",
      {"-modern"});
  EXPECT_GT(WallAt(apart, 256, 16), 40);
  EXPECT_LE(apart.FloorAt(400, 256), 0);
  EXPECT_LE(apart.FloorAt(300, 32), 0);
}

// The view factor from the west wall's sample point (1, y, z) to a glowing
// floor slab's top at height 8, x 0..depth, y0..y1, as TopsViewFactorAt.
double SlabViewFactorAt(double depth, int y0, int y1, double y, double z) {
  const double h = z - 8, a = depth - 1, far = std::sqrt(h * h + a * a);
  auto along = [&](double t) { return std::atan(t / h) / h - std::atan(t / far) / far; };
  return h / (2 * kPi) * (along(y1 - y) - along(y0 - y));
}

// The west room of the wide glowing floor below: its west wall by the
// slab's view factor, the east room dark.
void ExpectWideFloorLight(const LitScene& wide) {
  // Away from the room's ends, where the light falls within a luxel.
  for (double y : {64.0, 256.0, 512.0, 960.0}) {
    for (double z : {16.0, 48.0, 128.0, 368.0}) {
      SCOPED_TRACE(testing::Message() << "y " << y << " z " << z);
      // The points share the far directions under a tent of two luxels,
      // which rounds off the steep fall of the light within a few luxels of
      // the glowing floor by up to 5 %; beyond, a luxel keeps to about 1.
      const double expected = 200 * SlabViewFactorAt(512, 0, 1024, y, z);
      EXPECT_NEAR(WallAt(wide, y, z), expected, (z < 64 ? 0.06 : 0.02) * expected + 1.5);
    }
  }
  for (double x : {560.0, 800.0, 1000.0}) {
    for (double y : {16.0, 512.0, 1000.0}) EXPECT_LE(wide.FloorAt(x, y), 0) << x << " " << y;
  }
}

TEST(SurfaceLightSceneTest, AWideGlowingFloorLightsItsRoomByItsViewFactorAndNothingBehindAWall) {
  // The west room's floor glows over 512 x 1024 units: its walls' points
  // see hundreds of its pieces near them and take the near ones exactly
  // and the rest by the directions. A wall floor to ceiling shuts the east
  // room off. A liquid's texture (its name begins with '*') is looked for
  // along the lines rather than where they stop, and glows the same.
  for (const std::string texture : {"glow", "*glow"}) {
    SCOPED_TRACE(texture);
    LitScene wide(
        "world 0 0 0 1024 1024 384\n"
        "box 0 0 0 512 1024 8 texture " + texture + "\n"
        "box 512 0 0 528 1024 384 texture stone\n"
        "light 256 512 200 200 _surface " + texture + "\n",
        {"-modern"});
    EXPECT_EQ(wide.run.standardError, "");
    ExpectWideFloorLight(wide);
  }
}

TEST(SurfaceLightSceneTest, ARoomWhoseEveryFaceGlowsIsLitToItsLevelEverywhere) {
  // Every direction from every point meets glowing face, a pillar's or the
  // room's: each point gets the whole level, counted once, in its corners,
  // in the pillar's shadow and beside it.
  LitScene room(
      "world 0 0 0 1024 1024 256\n"
      "box 448 448 0 512 512 256\n"
      "light 200 200 128 100 _surface wall\n",
      {"-modern"});
  EXPECT_EQ(room.run.standardError, "");
  for (double x : {8.0, 256.0, 440.0, 520.0, 800.0, 1016.0}) {
    for (double y : {8.0, 480.0, 600.0, 1016.0}) {
      if (x > 440 && x < 520 && y == 480) continue;  // inside the pillar
      EXPECT_NEAR(room.FloorAt(x, y), 100, 2) << x << " " << y;
    }
  }
  for (double y : {8.0, 512.0, 1016.0}) {
    for (double z : {8.0, 128.0, 248.0}) EXPECT_NEAR(WallAt(room, y, z), 100, 2) << y << " " << z;
  }
}

}  // namespace
