#include "rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera.h"
#include "shading.h"
#include "view_test_map.h"

namespace {

const float kAlongX[4] = {1, 0, 0, 0};
const float kAlongY[4] = {0, 1, 0, 0};

int AddSquare(BspData& bsp, double z, int plane, int side, int texInfo) {
  return AddTestFace(bsp, {{-64, -64, z}, {64, -64, z}, {64, 64, z}, {-64, 64, z}}, plane, side, texInfo);
}

Camera LookingDown(double height) { return {{0, 0, height}, 0, -90, 90, 64, 48}; }

int32_t CentreFace(const FaceBuffer& buffer) { return buffer.faceAt[(buffer.height / 2) * buffer.width + buffer.width / 2]; }

TEST(ViewCamera, HeadingAndPitchFollowTheAxes) {
  struct Case {
    double yaw, pitch;
    Vec3 forward;
  };
  const Case cases[] = {{0, 0, {1, 0, 0}}, {90, 0, {0, 1, 0}}, {180, 0, {-1, 0, 0}}, {30, 90, {0, 0, 1}},
                        {0, -90, {0, 0, -1}}};
  for (const Case& c : cases) {
    CameraFrame frame = FrameOfCamera({{0, 0, 0}, c.yaw, c.pitch, 90, 64, 48});
    EXPECT_NEAR(frame.forward.x, c.forward.x, 1e-12) << c.yaw << " " << c.pitch;
    EXPECT_NEAR(frame.forward.y, c.forward.y, 1e-12) << c.yaw << " " << c.pitch;
    EXPECT_NEAR(frame.forward.z, c.forward.z, 1e-12) << c.yaw << " " << c.pitch;
  }
  // Looking along +x with z up, +y is to the left and +z at the top.
  CameraFrame frame = FrameOfCamera({{0, 0, 0}, 0, 0, 90, 64, 48});
  double x, y;
  ProjectToImage(frame, ToCameraSpace(frame, {10, 10, 0}), x, y);  // 45 degrees left: the left edge
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 24, 1e-9);
  ProjectToImage(frame, ToCameraSpace(frame, {10, 0, 5}), x, y);
  EXPECT_NEAR(x, 32, 1e-9);
  EXPECT_NEAR(y, 24 - 32 * 0.5, 1e-9);
}

TEST(ViewRaster, NearestFrontFaceWinsAndBackFacesAreSkipped) {
  BspDataPtr bsp = NewTestMap();
  int up = AddTestPlane(*bsp, 0, 0, 1, 0);
  int raised = AddTestPlane(*bsp, 0, 0, 1, 10);
  int texInfo = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  int floorFace = AddSquare(*bsp, 0, up, 0, texInfo);
  int raisedFace = AddSquare(*bsp, 10, raised, 0, texInfo);

  FaceBuffer buffer = RasterizeWorld(*bsp, FrameOfCamera(LookingDown(100)), 64, 48);
  EXPECT_EQ(CentreFace(buffer), raisedFace);
  EXPECT_NEAR(buffer.depth[24 * 64 + 32], 90, 1e-9);

  // Without the raised face the floor shows, and its seen point is on it.
  bsp->models[0].numFaces = 1;
  CameraFrame frame = FrameOfCamera(LookingDown(100));
  buffer = RasterizeWorld(*bsp, frame, 64, 48);
  EXPECT_EQ(CentreFace(buffer), floorFace);
  Vec3 seen = SeenPoint(frame, buffer, 32, 24);
  EXPECT_NEAR(seen.z, 0, 1e-9);
  // Pixel centres lie half a pixel off the image centre: at focal length 32
  // and depth 100 that is 100 * 0.5 / 32 units (image up is +x here).
  EXPECT_NEAR(seen.x, -100 * 0.5 / 32, 1e-9);
  EXPECT_NEAR(seen.y, -100 * 0.5 / 32, 1e-9);

  // From below, the floor turns its back: nothing is drawn.
  buffer = RasterizeWorld(*bsp, FrameOfCamera({{0, 0, -50}, 0, 90, 90, 64, 48}), 64, 48);
  for (int32_t face : buffer.faceAt) ASSERT_EQ(face, NO_FACE);

  // The same square on the back of its plane faces down and is seen from below.
  bsp->faces[floorFace].side = 1;
  buffer = RasterizeWorld(*bsp, FrameOfCamera({{0, 0, -50}, 0, 90, 90, 64, 48}), 64, 48);
  EXPECT_EQ(CentreFace(buffer), floorFace);
}

// A sky brush seen from above shows the inner side of its floor, which turns
// toward the camera; only the leaf in front of a face tells that it is no
// surface of the open world.
TEST(ViewRaster, FacesThatLookIntoSolidOrSkyAreLeftOut) {
  struct Case {
    int32_t aboveContents;  // the leaf above z = 64
    int upperSide;          // 0: the face at z = 64 looks up, 1: down
    bool upperSeen;
  };
  const Case cases[] = {
      {CONTENTS_EMPTY, 0, true}, {CONTENTS_WATER, 0, true}, {CONTENTS_SOLID, 0, false}, {CONTENTS_SKY, 0, false},
      // Looking down from z = 64, the face looks into the open leaf below.
      {CONTENTS_SKY, 1, true},
  };
  for (const Case& c : cases) {
    BspDataPtr bsp = NewTestMap();
    int floorPlane = AddTestPlane(*bsp, 0, 0, 1, 0);
    int upperPlane = AddTestPlane(*bsp, 0, 0, 1, 64);
    int texInfo = AddTestTexInfo(*bsp, kAlongX, kAlongY);
    int floorFace = AddSquare(*bsp, 0, floorPlane, 0, texInfo);
    int upperFace = AddSquare(*bsp, 64, upperPlane, c.upperSide, texInfo);
    // One node on the upper face's own plane: the face's centre lies on it.
    bsp->leafs[0].contents = c.aboveContents;
    bsp->leafs[1].contents = CONTENTS_EMPTY;
    bsp->leafCount = 2;
    bsp->nodes[0] = BspNode{};
    bsp->nodes[0].planeIndex = upperPlane;
    bsp->nodes[0].children[0] = -1;
    bsp->nodes[0].children[1] = -2;
    bsp->nodeCount = 1;

    Camera camera = c.upperSide == 0 ? LookingDown(100) : Camera{{0, 0, 32}, 0, 90, 90, 64, 48};
    FaceBuffer buffer = RasterizeWorld(*bsp, FrameOfCamera(camera), 64, 48);
    int32_t expected = c.upperSeen ? upperFace : (c.upperSide == 0 ? floorFace : NO_FACE);
    EXPECT_EQ(CentreFace(buffer), expected) << "contents " << c.aboveContents << ", side " << c.upperSide;
  }
}

TEST(ViewRaster, FaceCrossingTheCameraPlaneIsClipped) {
  BspDataPtr bsp = NewTestMap();
  int up = AddTestPlane(*bsp, 0, 0, 1, 0);
  int texInfo = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  int floorFace = AddSquare(*bsp, 0, up, 0, texInfo);
  // Standing on the floor looking along it, half the square lies behind the eye.
  CameraFrame frame = FrameOfCamera({{0, 0, 8}, 0, 0, 90, 64, 48});
  FaceBuffer buffer = RasterizeWorld(*bsp, frame, 64, 48);
  int below = 0, above = 0;
  for (int y = 0; y < 48; y++) {
    for (int x = 0; x < 64; x++) {
      int32_t face = buffer.faceAt[y * 64 + x];
      if (y < 24) above += face != NO_FACE;
      if (y >= 24 && face == floorFace) below++;
    }
  }
  EXPECT_EQ(above, 0);
  // Every pixel of the lower half that looks at the square within its 64-unit
  // reach is drawn; the bottom row looks steeply down, just ahead of the eye.
  EXPECT_EQ(buffer.faceAt[47 * 64 + 32], floorFace);
  EXPECT_GT(below, 64 * 24 / 2);
  Vec3 seen = SeenPoint(frame, buffer, 32, 47);
  EXPECT_NEAR(seen.z, 0, 1e-9);
  EXPECT_GT(seen.x, 0);
}

}  // namespace
