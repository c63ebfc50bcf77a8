/*
 * Runs MeasureFaceExtents on floor rectangles and checks the texture bounds, the luxel origin and
 * the span it leaves in the workspace. Faces that are too wide or too far out must be refused,
 * while one without edges passes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bsp/bsp_data.h"
#include "lighting/face_light_work.h"
#include "grid_test_face.h"

namespace {

// Shared by the tests; SetUpGridFace is called on it before each measurement.
FaceLightWork work;

TEST(FaceExtentsTest, LuxelOriginAndSpan) {
  struct Case {
    float x0, y0, x1, y1;
    int32_t originS, spanS, originT, spanT;
  } cases[] = {
      {0, 0, 64, 32, 0, 4, 0, 2},  // five columns at s = 0, 16, 32, 48, 64
      {-1, 0, 1, 16, -1, 2, 0, 1},
      {-16, -17, 0, -1, -1, 1, -2, 2},
      {0, 0, 272, 8, 0, 17, 0, 1},  // 18 luxels is the most
      {5, 5, 5.5f, 5.5f, 0, 1, 0, 1},
      {32, 32, 32, 32, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " x " << c.y0 << ".." << c.y1);
    BspDataPtr bsp = NewBspData();
    SetUpGridFace(*bsp, FloorFace(c.x0, c.y0, c.x1, c.y1), work);
    ASSERT_EQ(MeasureFaceExtents(*bsp, work).message(), "");
    // The bounds stay unrounded while the grid snaps outward to multiples of 16: 5 to 5.5 keeps
    // those bounds but gets origin 0 and span 1.
    EXPECT_EQ(work.coordLow[0], c.x0);
    EXPECT_EQ(work.coordHigh[0], c.x1);
    EXPECT_EQ(work.coordLow[1], c.y0);
    EXPECT_EQ(work.coordHigh[1], c.y1);
    EXPECT_EQ(work.luxelOrigin[0], c.originS);
    EXPECT_EQ(work.luxelSpan[0], c.spanS);
    EXPECT_EQ(work.luxelOrigin[1], c.originT);
    EXPECT_EQ(work.luxelSpan[1], c.spanT);
  }
}

TEST(FaceExtentsTest, CoordinatesInDoubleFromTheFileFloats) {
  BspDataPtr bsp = NewBspData();
  GridFace g = FloorFace(3, 0, 7, 1);
  // Only s is scaled and shifted, so its bounds come from x = 3 and x = 7.
  g.vecs[0][0] = 0.1f;
  g.vecs[0][3] = 0.3f;
  SetUpGridFace(*bsp, g, work);
  ASSERT_EQ(MeasureFaceExtents(*bsp, work).message(), "");
  // In float, 3 * 0.1f + 0.3f would round twice on the way.
  EXPECT_EQ(work.coordLow[0], 3.0 * static_cast<double>(0.1f) + static_cast<double>(0.3f));
  EXPECT_EQ(work.coordHigh[0], 7.0 * static_cast<double>(0.1f) + static_cast<double>(0.3f));
}

TEST(FaceExtentsTest, TooWideOnEitherAxisIsFatal) {
  for (bool alongT : {false, true}) {
    BspDataPtr bsp = NewBspData();
    // Both faces span 18 steps, one over the limit: 273 / 16 rounds up to 18, and -0.5 moves the
    // first luxel to -1 while the last is 17.
    SetUpGridFace(*bsp, alongT ? FloorFace(0, 0, 16, 273) : FloorFace(-0.5f, 0, 272, 16), work);
    EXPECT_EQ(MeasureFaceExtents(*bsp, work).message(), "Bad surface extents") << alongT;
  }
}

TEST(FaceExtentsTest, CoordinatesBeyondAnyLuxelIndexAreFatal) {
  // Far beyond the 32-bit luxel indexes: refused rather than turned into an
  // index that cannot hold them.
  const float big = 1e30f;
  // The value is finite, so the bounds are measured; low and high coincide on s, so the width
  // limit would not catch it and the int32 range check must.
  struct Case {
    const char* name;
    GridFace face;
  } cases[] = {
      {"far out, narrow", FloorFace(big, 0, big, 16)},
      {"far out, negative", FloorFace(-big, 0, -big, 16)},
  };
  for (const Case& c : cases) {
    BspDataPtr bsp = NewBspData();
    SetUpGridFace(*bsp, c.face, work);
    EXPECT_EQ(MeasureFaceExtents(*bsp, work).message(), "Bad surface extents") << c.name;
  }
}

TEST(FaceExtentsTest, FaceWithoutEdgesKeepsTheStartValues) {
  BspDataPtr bsp = NewBspData();
  GridFace g = FloorFace(0, 0, 64, 64);
  g.vertices.clear();
  SetUpGridFace(*bsp, g, work);
  ASSERT_EQ(MeasureFaceExtents(*bsp, work).message(), "");
  for (int axis = 0; axis < 2; ++axis) {
    EXPECT_EQ(work.coordLow[axis], 999999);
    EXPECT_EQ(work.coordHigh[axis], -99999);
    // 999999 / 16 rounds down to 62499 and -99999 / 16 rounds up to -6249; the negative span
    // passes because only spans above 17 are refused here.
    EXPECT_EQ(work.luxelOrigin[axis], 62499);
    EXPECT_EQ(work.luxelSpan[axis], -6249 - 62499);
  }
}

}  // namespace
