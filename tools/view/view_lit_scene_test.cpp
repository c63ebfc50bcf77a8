// A builder scene lit by lumo and drawn by lumo-view: the picture shows the
// pillar's shadow and the black back of the pillar, which has no light data,
// where they must be.

#include <gtest/gtest.h>

#include <cmath>

#include "camera.h"
#include "program_support.h"
#include "view_png_read.h"

namespace {

// One light south of a pillar. The pillar's shadow fans out north of it: on
// the floor face east of x = 272 it reaches x = 304 at y = 400, so (282, 400)
// is in shadow and (400, 400) on the same face is lit. The pillar's north face
// turns its back on the only light, so lumo gives it no light data. (The
// floor strip right behind the pillar is wholly in shadow and gets none
// either, which is why both floor points lie on the face beside it.)
const char kScene[] =
    "world 0 0 0 512 512 256\n"
    "box 240 240 0 272 272 192\n"
    "light 256 160 96 600\n";

const Camera kNorthCamera = {{400, 500, 150}, -120, -30, 90, 320, 240};

const uint8_t* PixelOf(const ReadBackPng& picture, const Vec3& world) {
  CameraFrame frame = FrameOfCamera(kNorthCamera);
  Vec3 inCamera = ToCameraSpace(frame, world);
  double x, y;
  ProjectToImage(frame, inCamera, x, y);
  EXPECT_GT(inCamera.z, 0);
  EXPECT_TRUE(x >= 0 && x < picture.width && y >= 0 && y < picture.height) << x << " " << y;
  return picture.Pixel(static_cast<int>(x), static_cast<int>(y));
}

TEST(ViewLitScene, ShadowIsDarkerThanTheLitFloorAndTheUnlitFaceIsBlack) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/pillar.scene", kScene);
  ProgramResult built = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {dir + "/pillar.scene", dir + "/pillar.bsp"});
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
  ProgramResult lit = RunLumo({dir + "/pillar.bsp"});
  ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput;

  const Camera& c = kNorthCamera;
  ProgramResult drawn = RunProgram(
      LUMO_VIEW_BINARY, {dir + "/pillar.bsp", dir + "/pillar.png", "--size", "320x240", "--fov", "90", "--camera",
                         std::to_string(c.origin.x), std::to_string(c.origin.y), std::to_string(c.origin.z),
                         std::to_string(c.yawDegrees), std::to_string(c.pitchDegrees)});
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.standardError;
  ReadBackPng picture = ReadPngFile(dir + "/pillar.png");
  ASSERT_TRUE(picture.ok) << picture.message;

  const uint8_t* shadow = PixelOf(picture, {282, 400, 0});
  const uint8_t* litFloor = PixelOf(picture, {400, 400, 0});
  EXPECT_EQ(shadow[0], shadow[2]);  // grey: a lit face, not a tint
  EXPECT_EQ(litFloor[0], litFloor[2]);
  EXPECT_GT(litFloor[0], shadow[0] + 20) << "lit " << int(litFloor[0]) << ", shadow " << int(shadow[0]);

  const uint8_t* pillarBack = PixelOf(picture, {256, 272, 96});
  EXPECT_EQ(pillarBack[0], 0);
  EXPECT_EQ(pillarBack[1], 0);
  EXPECT_EQ(pillarBack[2], 0);
}

}  // namespace
