#include "light_diff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "camera.h"
#include "light_sampling.h"
#include "rasterizer.h"
#include "shading.h"
#include "view_test_map.h"

namespace {

const float kAlongX[4] = {1, 0, 0, 0};
const float kAlongY[4] = {0, 1, 0, 0};

// One floor square of 128 x 128 units, s = x and t = y: a 9 x 9 grid at light offset 0.
void BuildLitFloor(std::vector<uint8_t> styles, int mapCount) {
  ClearTestMap();
  int up = AddTestPlane(0, 0, 1, 0);
  int texInfo = AddTestTexInfo(kAlongX, kAlongY);
  AddTestLightData(std::vector<uint8_t>(81 * mapCount, 100));
  AddTestFace({{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}}, up, 0, texInfo, styles, 0);
}

TEST(ViewDiff, CountsDifferingFacesAndLuxelsOverAllStyles) {
  BuildLitFloor({0}, 1);
  LitFaces first = CaptureLitFaces();
  EXPECT_EQ(CompareLighting(first, first).luxels, 0);
  EXPECT_EQ(CompareLighting(first, first).faces, 0);

  bspData.lightData[40] = 101;
  LightDifference one = CompareLighting(first, CaptureLitFaces());
  EXPECT_EQ(one.faces, 1);
  EXPECT_EQ(one.luxels, 1);

  // A second style that the first lighting lacks counts as all zero there:
  // every luxel of it differs, and the face differs even where it is dark.
  BuildLitFloor({0, 32}, 2);
  LightDifference gained = CompareLighting(first, CaptureLitFaces());
  EXPECT_EQ(gained.faces, 1);
  EXPECT_EQ(gained.luxels, 81);
  std::memset(bspData.lightData + 81, 0, 81);
  LightDifference dark = CompareLighting(first, CaptureLitFaces());
  EXPECT_EQ(dark.faces, 1);
  EXPECT_EQ(dark.luxels, 0);
}

TEST(ViewDiff, PictureMarksOnlyWhereTheLightDiffers) {
  BuildLitFloor({0}, 1);
  LitFaces first = CaptureLitFaces();
  bspData.lightData[0] = 0;  // luxel (0, 0), at the corner (-64, -64)
  LitFaces second = CaptureLitFaces();

  CameraFrame frame = FrameOfCamera({{0, 0, 100}, 0, -90, 90, 64, 64});
  FaceBuffer buffer = RasterizeWorld(frame, 64, 64);
  std::vector<uint8_t> rgb = ShadeDiffView(frame, buffer, first, second, ALL_STYLES);
  // Image up is +x and image right is -y when looking down with heading 0,
  // so the corner (-64, -64) lies near the bottom right.
  auto at = [&](int x, int y) { return Rgb{rgb[(y * 64 + x) * 3], rgb[(y * 64 + x) * 3 + 1], rgb[(y * 64 + x) * 3 + 2]}; };
  Rgb changed = at(50, 50);
  Vec3 seen = SeenPoint(frame, buffer, 50, 50);
  ASSERT_LT(seen.x, -48);  // within a luxel of the changed one
  ASSERT_LT(seen.y, -48);
  EXPECT_GT(changed.red, 96);
  EXPECT_EQ(changed.green, 0);
  Rgb same = at(32, 32);
  EXPECT_EQ(same.red, static_cast<uint8_t>(100 * 0.35));
  EXPECT_EQ(same.red, same.green);
}

}  // namespace
