#include "camera_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "face_polygon.h"
#include "lit_faces.h"
#include "view_scene_map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A corridor 1024 long along x and 128 wide; the start stands 64 units from
// its west end, in the middle of its width.
std::string Corridor(double angle) {
  return "world 0 0 0 1024 128 128\n"
         "entity info_player_start 64 64 24 angle " +
         std::to_string(angle) + "\n";
}

double Cosine(double degrees) { return std::cos(degrees * kPi / 180); }

std::vector<bool> LitFlags(const BspData& bsp) {
  LitFaces lit = CaptureLitFaces(bsp);
  std::vector<bool> flags;
  for (const FaceLight& face : lit.faces) flags.push_back(HasLightData(face));
  return flags;
}

TEST(ViewCameraChoice, TheStartLooksAlongTheLongestOpenViewNotIntoAWall) {
  struct Case {
    const char* what;
    double angle;
  };
  const Case cases[] = {
      {"facing the side wall 64 units off", 90},
      {"facing the end wall 64 units off", 180},
      {"facing half-way between", 135},
      {"facing down the corridor already", 0},
  };
  std::string dir = MakeTempDir();
  for (const Case& c : cases) {
    BspDataPtr bsp = LoadSceneMap(BuildNamedSceneMap(dir, "corridor", Corridor(c.angle), false));
    Camera camera = ChooseCamera(*bsp, LitFlags(*bsp), ViewOptions{});
    EXPECT_DOUBLE_EQ(camera.origin.x, 64) << c.what;
    EXPECT_DOUBLE_EQ(camera.origin.y, 64) << c.what;
    EXPECT_DOUBLE_EQ(camera.origin.z, 24 + EYE_HEIGHT) << c.what;
    EXPECT_DOUBLE_EQ(camera.pitchDegrees, 0) << c.what;
    // Down the corridor (+x), within a few degrees.
    EXPECT_GT(Cosine(camera.yawDegrees), Cosine(3)) << c.what << ": yaw " << camera.yawDegrees;
    // A heading as good as any is the map maker's own, exactly.
    if (c.angle == 0) {
      EXPECT_EQ(camera.yawDegrees, 0);
    }
  }
}

// Two sealed rooms, the east one twice as long as the west one.
TEST(ViewCameraChoice, WithoutAStartTheCameraStandsInTheMiddleOfTheLargestRoom) {
  BspDataPtr bsp = LoadSceneMap(BuildNamedSceneMap(MakeTempDir(), "rooms",
                                                   "world -512 0 0 1024 512 256\n"
                                                   "box 0 0 0 16 512 256\n",
                                                   false));
  Camera camera = ChooseCamera(*bsp, LitFlags(*bsp), ViewOptions{});
  EXPECT_NEAR(camera.origin.x, (16 + 1024) / 2.0, 1e-6);
  EXPECT_NEAR(camera.origin.y, 256, 1e-6);
  EXPECT_NEAR(camera.origin.z, EYE_HEIGHT, 1e-6);
  // Along the room's length rather than across it.
  EXPECT_GT(std::fabs(Cosine(camera.yawDegrees)), Cosine(30)) << "yaw " << camera.yawDegrees;
}

// A lit room beside a far longer sealed room that no light reaches: the
// overview frames the lit room, which the whole world's box would shrink to a
// corner of the picture.
TEST(ViewCameraChoice, TheOverviewFillsTheFrameWithTheLitOpenPart) {
  BspDataPtr bsp = LoadSceneMap(BuildNamedSceneMap(MakeTempDir(), "lit_and_dark",
                                                   "world 0 0 0 2048 256 256\n"
                                                   "box 512 0 0 528 256 256\n"
                                                   "light 256 128 128 300\n",
                                                   true));
  std::vector<bool> lit = LitFlags(*bsp);
  ViewOptions options;
  options.top = true;
  Camera camera = ChooseCamera(*bsp, lit, options);
  CameraFrame frame = FrameOfCamera(camera);
  double left = camera.width, right = 0, top = camera.height, bottom = 0;
  bool darkRoomCut = false;
  const BspModel& world = bsp->models[0];
  for (int32_t face = world.firstFace; face < world.firstFace + world.numFaces; face++) {
    for (const Vec3& corner : FaceCorners(*bsp, bsp->faces[face])) {
      Vec3 seen = ToCameraSpace(frame, corner);
      double x, y;
      ProjectToImage(frame, seen, x, y);
      bool inFrame = seen.z > 0 && x >= 0 && x <= camera.width && y >= 0 && y <= camera.height;
      if (!lit[face]) {
        darkRoomCut = darkRoomCut || !inFrame;
        continue;
      }
      ASSERT_LE(corner.x, 512) << "a face of the dark room has light data";
      EXPECT_TRUE(inFrame) << "corner " << corner.x << " " << corner.y << " " << corner.z << " at " << x << " "
                           << y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_TRUE(darkRoomCut);
  double filled = std::max((right - left) / camera.width, (bottom - top) / camera.height);
  EXPECT_NEAR(filled, OVERVIEW_FILL, 0.005) << left << " " << right << " " << top << " " << bottom;
}

}  // namespace
