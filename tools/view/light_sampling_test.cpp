#include "light_sampling.h"

#include <gtest/gtest.h>

#include "lit_faces.h"
#include "view_test_map.h"

namespace {

const float kAlongX[4] = {1, 0, 0, 0};
const float kAlongY[4] = {0, 1, 0, 0};

// Face 0: s = x over 0..32, t = y over 0..16, a 3 x 2 grid with two styles.
// Face 1: s = x - 4 over -20..10, t = y over -1..1: its grid starts at a
// negative luxel, (-2, -1), and is 4 x 3.
BspDataPtr TwoFaceMap() {
  BspDataPtr bsp = NewTestMap();
  int floor = AddTestPlane(*bsp, 0, 0, 1, 0);
  int texInfo = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  const float shifted[4] = {1, 0, 0, -4};
  int shiftedTexInfo = AddTestTexInfo(*bsp, shifted, kAlongY);
  int32_t offset = AddTestLightData(*bsp, {0, 32, 64, 100, 132, 164,  // style 0
                                     200, 200, 200, 200, 200, 200});  // style 5
  AddTestFace(*bsp, {{0, 0, 0}, {32, 0, 0}, {32, 16, 0}, {0, 16, 0}}, floor, 0, texInfo, {0, 5, 255, 255}, offset);
  std::vector<uint8_t> rising;
  for (int row = 0; row < 3; row++) {
    for (int column = 0; column < 4; column++) rising.push_back(static_cast<uint8_t>(10 * row + column));
  }
  offset = AddTestLightData(*bsp, rising);
  AddTestFace(*bsp, {{-16, -1, 0}, {14, -1, 0}, {14, 1, 0}, {-16, 1, 0}}, floor, 0, shiftedTexInfo, {0}, offset);
  return bsp;
}

TEST(ViewLightmap, GridFollowsTheTextureProjection) {
  BspDataPtr bsp = TwoFaceMap();
  LitFaces lit = CaptureLitFaces(*bsp);

  const LightmapLayout& plain = lit.faces[0].layout;
  EXPECT_EQ(plain.luxelOrigin[0], 0);
  EXPECT_EQ(plain.luxelOrigin[1], 0);
  EXPECT_EQ(plain.columns, 3);
  EXPECT_EQ(plain.rows, 2);
  EXPECT_EQ(lit.faces[0].mapCount, 2);

  // The texinfo offset moves s from -16..14 to -20..10: floor(-20 / 16) = -2.
  const LightmapLayout& negative = lit.faces[1].layout;
  EXPECT_DOUBLE_EQ(negative.coordLow[0], -20);
  EXPECT_DOUBLE_EQ(negative.coordHigh[0], 10);
  EXPECT_EQ(negative.luxelOrigin[0], -2);
  EXPECT_EQ(negative.luxelOrigin[1], -1);
  EXPECT_EQ(negative.luxelSpan[0], 3);
  EXPECT_EQ(negative.luxelSpan[1], 2);
  EXPECT_EQ(negative.columns, 4);
  EXPECT_EQ(negative.rows, 3);
}

TEST(ViewLightmap, GridBeyondReachHasNoColumnsOrRows) {
  // Each face covers x 0..32, y 0..16; s = scale * x + offset, t = y.
  struct Case {
    const char* what;
    float scale, offset;
    int32_t columns;  // the rows are then 2
    int64_t luxels;
  };
  const Case cases[] = {
      // Past the starting low bound of 999999, which then stays the low
      // bound: luxels 62499 to (2^28 + 32) / 16 = 16777218, as lumo lays them out.
      {"far out past the starting bounds", 1, 268435456.0f, 16714720, int64_t{16714720} * 2},
      {"past what an int32 indexes", 1, 1e12f, 0, 0},
      {"a span of 1 << 24 luxels", 8388608.0f, 0, 0, 0},
      {"a span just below it", 8388607.5f, 0, 1 << 24, int64_t{2} << 24},
  };
  for (const Case& c : cases) {
    BspDataPtr bsp = NewTestMap();
    int floor = AddTestPlane(*bsp, 0, 0, 1, 0);
    const float s[4] = {c.scale, 0, 0, c.offset};
    int texInfo = AddTestTexInfo(*bsp, s, kAlongY);
    int face = AddTestFace(*bsp, {{0, 0, 0}, {32, 0, 0}, {32, 16, 0}, {0, 16, 0}}, floor, 0, texInfo);
    LightmapLayout layout = LayOutLightmap(*bsp, bsp->faces[face]);
    EXPECT_EQ(layout.columns, c.columns) << c.what;
    EXPECT_EQ(layout.rows, c.columns > 0 ? 2 : 0) << c.what;
    EXPECT_EQ(LuxelCount(layout), c.luxels) << c.what;
  }

  // A face without corners keeps the empty starting bounds: negative spans.
  BspDataPtr bsp = NewTestMap();
  int floor = AddTestPlane(*bsp, 0, 0, 1, 0);
  int face = AddTestFace(*bsp, {}, floor, 0, AddTestTexInfo(*bsp, kAlongX, kAlongY));
  LightmapLayout empty = LayOutLightmap(*bsp, bsp->faces[face]);
  EXPECT_LT(empty.luxelSpan[0], 0);
  EXPECT_LT(empty.columns, 0);
  EXPECT_EQ(LuxelCount(empty), 0);
}

TEST(ViewLightmap, SamplesBilinearlyBetweenLuxels) {
  BspDataPtr bsp = TwoFaceMap();
  LitFaces lit = CaptureLitFaces(*bsp);
  struct Case {
    int face;
    int style;
    double s, t;
    double expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},         // on luxel (0, 0)
      {0, 0, 16, 0, 32},       // on luxel (1, 0)
      {0, 0, 32, 16, 164},     // on the last luxel
      {0, 0, 8, 0, 16},        // halfway along s
      {0, 0, 8, 8, 66},        // the mean of four luxels
      {0, 0, 24, 4, 73},       // 0.75 * 48 + 0.25 * 148
      {0, 0, -10, -10, 0},     // beyond the first corner: clamped to it
      {0, 0, 100, 100, 164},   // beyond the last corner
      {0, 0, -5, 8, 50},       // beyond the s edge, halfway between rows
      {0, 5, 16, 0, 200},      // the second style alone
      {0, 7, 16, 0, 0},        // a style the face does not have
      {0, ALL_STYLES, 16, 0, 232},   // both styles summed
      {0, ALL_STYLES, 32, 16, 255},  // 164 + 200, clamped
      {1, 0, -32, -16, 0},     // luxel (0, 0) of the negative grid
      {1, 0, 0, 0, 12},        // luxel (2, 1)
      {1, 0, -8, 8, 16.5},     // between luxels (1..2, 1..2)
      {1, ALL_STYLES, 16, 16, 23},  // luxel (3, 2), the last one
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SampleFaceLight(lit, c.face, c.style, c.s, c.t), c.expected)
        << "face " << c.face << " style " << c.style << " at (" << c.s << ", " << c.t << ")";
  }
}

TEST(ViewLightmap, LightMapsPastTheLightingLumpCountAsNoLightData) {
  struct Case {
    const char* what;
    void (*damage)(BspData& bsp);
    int32_t outsideFace;  // -1: none
  };
  const Case cases[] = {
      {"one byte short", [](BspData& bsp) { bsp.lightBytes().pop_back(); }, 1},
      {"negative offset", [](BspData& bsp) { bsp.faces[0].lightOffset = -8; }, 0},
      {"emptied lump", [](BspData& bsp) { bsp.lightBytes().clear(); }, 0},
      {"no light data", [](BspData& bsp) { bsp.faces[1].lightOffset = -1; }, -1},
  };
  for (const Case& c : cases) {
    BspDataPtr bsp = TwoFaceMap();
    c.damage(*bsp);
    LitFaces lit = CaptureLitFaces(*bsp);
    EXPECT_EQ(lit.firstOutsideFace, c.outsideFace) << c.what;
    if (c.outsideFace >= 0) {
      EXPECT_EQ(lit.faces[c.outsideFace].mapCount, 0) << c.what;
      EXPECT_EQ(LightmapOfSlot(lit, c.outsideFace, 0), nullptr) << c.what;
    }
  }
  BspDataPtr emptied = TwoFaceMap();
  emptied->lightBytes().clear();
  EXPECT_EQ(CaptureLitFaces(*emptied).outsideCount, 2);
}

}  // namespace
