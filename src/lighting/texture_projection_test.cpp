#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bsp/bsp_data.h"
#include "lighting/face_light_work.h"
#include "grid_test_face.h"

namespace {

FaceLightWork work;

void ExpectVec(const Vec3& got, double x, double y, double z) {
  EXPECT_EQ(got.x, x);
  EXPECT_EQ(got.y, y);
  EXPECT_EQ(got.z, z);
}

TEST(TextureProjectionTest, FloorAxesAndOriginOneUnitAbove) {
  BspDataPtr bsp = NewBspData();
  GridFace g = FloorFace(0, 0, 64, 64, 8, -4);
  g.vecs[0][0] = 0.5f;  // texture drawn at twice the size along s
  SetUpGridFace(*bsp, g, work);
  ASSERT_EQ(SetupTextureProjection(*bsp, work).message(), "");
  ExpectVec(work.texAxes[0], 0.5, 0, 0);
  ExpectVec(work.texAxes[1], 0, 1, 0);
  ExpectVec(work.planeAxes[0], 2, 0, 0);
  ExpectVec(work.planeAxes[1], 0, 1, 0);
  ExpectVec(work.gridOrigin, -16, 4, 1);
}

TEST(TextureProjectionTest, BackSideFaceGetsItsOriginBelow) {
  BspDataPtr bsp = NewBspData();
  GridFace g = FloorFace(0, 0, 64, 64, 8, -4);
  g.dist = 0;
  g.backSide = true;
  SetUpGridFace(*bsp, g, work);
  ASSERT_EQ(SetupTextureProjection(*bsp, work).message(), "");
  ExpectVec(work.planeAxes[0], 1, 0, 0);
  ExpectVec(work.planeAxes[1], 0, 1, 0);
  ExpectVec(work.gridOrigin, -8, 4, -1);
}

TEST(TextureProjectionTest, SlopeProjectsAlongTheTextureNormalWithSinglePrecisionFactor) {
  BspDataPtr bsp = NewBspData();
  // Floor axes on a slope 0.6x + 0.8z = 8: P is +z and c is the float 0.8f.
  GridFace g = FloorFace(0, 0, 64, 64, 3, 5);
  g.normal = Vec3{0.6f, 0, 0.8f};
  g.dist = 8;
  SetUpGridFace(*bsp, g, work);
  ASSERT_EQ(SetupTextureProjection(*bsp, work).message(), "");
  // k is 1 / 0.8f rounded to float, which is exactly 1.25; in double it
  // would be 1.2499999813735, and the z below would differ in its last bits.
  ExpectVec(work.planeAxes[0], 1, 0, -(static_cast<double>(0.6f) * 1.25));
  ExpectVec(work.planeAxes[1], 0, 1, 0);
  // Near, not exact: k carries float rounding into every axis.
  EXPECT_NEAR(Vec3Dot(work.planeAxes[0], work.planeNormal), 0, 1e-7);
  // Every grid point lies one unit in front of the plane and has the
  // texture coordinates it is built from.
  for (double u : {-40.0, 0.0, 17.5, 300.0}) {
    for (double v : {-8.0, 0.0, 64.0}) {
      Vec3 p{work.gridOrigin.x + u * work.planeAxes[0].x + v * work.planeAxes[1].x,
             work.gridOrigin.y + u * work.planeAxes[0].y + v * work.planeAxes[1].y,
             work.gridOrigin.z + u * work.planeAxes[0].z + v * work.planeAxes[1].z};
      EXPECT_NEAR(Vec3Dot(p, work.planeNormal) - work.planeDist, 1, 1e-5);
      EXPECT_NEAR(p.x + 3, u, 1e-9);
      EXPECT_NEAR(p.y + 5, v, 1e-9);
    }
  }
}

TEST(TextureProjectionTest, TextureNormalInThePlaneOfTheFaceIsFatal) {
  struct Case {
    const char* name;
    float vecs[2][4];
  } cases[] = {
      {"floor axes on a wall", {{1, 0, 0, 0}, {0, 1, 0, 0}}},
      {"s and t the same axis", {{0, 1, 0, 0}, {0, 1, 0, 0}}},
      {"no s axis", {{0, 0, 0, 0}, {0, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    BspDataPtr bsp = NewBspData();
    GridFace g{{{0, 0, 0}, {0, 64, 0}, {0, 64, 64}}, {}, {1, 0, 0}, 0};
    std::memcpy(g.vecs, c.vecs, sizeof g.vecs);
    SetUpGridFace(*bsp, g, work);
    EXPECT_EQ(SetupTextureProjection(*bsp, work).message(), "Texture axis perpendicular to face") << c.name;
  }
}

}  // namespace
