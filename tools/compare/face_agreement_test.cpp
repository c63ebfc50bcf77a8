#include "face_agreement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bsp/bsp_format.h"
#include "view_test_map.h"

namespace {

const float kAlongX[4] = {1, 0, 0, 0};
const float kAlongY[4] = {0, 1, 0, 0};

// A face of columns x 2 luxels on the floor, its styles and the bytes of its
// light maps in slot order (none: no light data).
struct TestFace {
  int columns;
  std::vector<uint8_t> styles;
  std::vector<uint8_t> bytes;
  int32_t flags = 0;
  std::vector<uint8_t> colour = {};  // three bytes for each of bytes; empty for the map's without colour
};

// Both lightings of one map are built from the same face sizes, so their
// geometry is equal; only the styles and bytes differ.
LitFaces LightingOf(const std::vector<TestFace>& faces) {
  BspDataPtr bsp = NewTestMap();
  int floor = AddTestPlane(*bsp, 0, 0, 1, 0);
  int plain = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  int special = AddTestTexInfo(*bsp, kAlongX, kAlongY, TEX_SPECIAL);
  std::vector<int32_t> offsets;
  for (const TestFace& face : faces) {
    float right = 16.0f * static_cast<float>(face.columns - 1);
    int32_t offset = face.bytes.empty() ? -1 : AddTestLightData(*bsp, face.bytes);
    offsets.push_back(offset);
    AddTestFace(*bsp, {{0, 0, 0}, {right, 0, 0}, {right, 16, 0}, {0, 16, 0}}, floor, 0,
                face.flags != 0 ? special : plain, face.styles, offset);
  }
  for (size_t i = 0; i < faces.size(); i++) {
    if (faces[i].colour.empty()) continue;
    std::vector<uint8_t>& colour = bsp->colourLightBytes();
    colour.resize(3 * bsp->lightBytes().size());
    std::copy(faces[i].colour.begin(), faces[i].colour.end(), colour.begin() + 3 * offsets[i]);
  }
  LitFaces lit = CaptureLitFaces(*bsp);
  for (size_t i = 0; i < faces.size(); i++) {
    EXPECT_EQ(LuxelCount(lit.faces[i].layout), 2 * faces[i].columns) << "face " << i;
  }
  return lit;
}

std::vector<uint8_t> Filled(int count, uint8_t value) { return std::vector<uint8_t>(count, value); }

// count luxels of one colour, three bytes each.
std::vector<uint8_t> Coloured(int count, uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 3);
  for (int i = 0; i < count; i++) {
    bytes[3 * i] = red;
    bytes[3 * i + 1] = green;
    bytes[3 * i + 2] = blue;
  }
  return bytes;
}

// The three compared faces of the first lighting: 6, 4 and 4 luxels of mean
// 10, 20 and 30 (byte sums 60, 80, 120). After them come faces that either
// rule leaves out, lit brightly so that letting one in would move every
// figure: style 0 second in both, style 0 first in only one, no light data
// in one, and a special face.
std::vector<TestFace> FirstFaces() {
  return {
      {3, {0}, {0, 20, 0, 20, 10, 10}},
      {2, {0}, Filled(4, 20)},
      {2, {0}, Filled(4, 30)},
      {2, {5, 0}, Filled(8, 255)},
      {2, {0}, Filled(4, 255)},
      {2, {0}, Filled(4, 255)},
      {2, {0}, Filled(4, 255), TEX_SPECIAL},
  };
}

TEST(Agreement, FiguresMatchTheOnesWorkedOutByHand) {
  const LitFaces first = LightingOf(FirstFaces());
  struct Case {
    const char* what;
    std::vector<uint8_t> compared[3];  // the second lighting's bytes of the compared faces
    double correlation;
    double ratio;
  };
  const Case cases[] = {
      {"the same light", {{0, 20, 0, 20, 10, 10}, Filled(4, 20), Filled(4, 30)}, 1, 1},
      // Every byte halved: the means fall on a line, the bytes sum to half.
      {"every byte halved", {{0, 10, 0, 10, 5, 5}, Filled(4, 10), Filled(4, 15)}, 1, 0.5},
      // Means 16, 30, 20 against 10, 20, 30: deviations (-6, 8, -2) and
      // (-10, 0, 10) give 40 / sqrt(104 * 200); the sums 96 + 120 + 80 over
      // 60 + 80 + 120 give 296 / 260, weighted by luxels (the mean of the
      // faces' own ratios would be 1.4).
      {"other means", {Filled(6, 16), Filled(4, 30), Filled(4, 20)}, 40 / std::sqrt(104.0 * 200.0), 296.0 / 260.0},
  };
  for (const Case& c : cases) {
    std::vector<TestFace> faces = FirstFaces();
    for (int k = 0; k < 3; k++) faces[k].bytes = c.compared[k];
    faces[4].styles = {1};  // style 0 first in the first lighting only
    faces[5].styles = {};   // no light data in the second
    faces[5].bytes = {};
    Agreement agreement = MeasureAgreement(first, LightingOf(faces));
    EXPECT_EQ(agreement.faces, 3) << c.what;
    ASSERT_TRUE(agreement.hasCorrelation) << c.what;
    EXPECT_NEAR(agreement.correlation, c.correlation, 1e-12) << c.what;
    ASSERT_TRUE(agreement.hasRatio) << c.what;
    EXPECT_NEAR(agreement.ratio, c.ratio, 1e-12) << c.what;
  }
}

TEST(Agreement, PrintsFourDecimalsOrNotApplicable) {
  const LitFaces first = LightingOf(FirstFaces());
  std::vector<TestFace> halved = FirstFaces();
  halved[0].bytes = {0, 10, 0, 10, 5, 5};
  halved[1].bytes = Filled(4, 10);
  halved[2].bytes = Filled(4, 15);
  // Faces 4 and 5 are compared here too: the means 10, 20, 30, 255, 255
  // against 5, 10, 15, 255, 255 no longer fall on a line. About the centres
  // 114 and 108: 69190 / sqrt(66470 * 72080) = 0.99959; the sums 2170 / 2300.
  Agreement agreement = MeasureAgreement(first, LightingOf(halved));
  EXPECT_EQ(agreement.faces, 5);
  EXPECT_EQ(FormatAgreement(agreement), "faces 5 correlation 0.9996 ratio 0.9435 chroma-r n/a chroma-g n/a\n");

  // One face: no correlation. A dark first lighting: no ratio, and its
  // equal means no correlation either.
  EXPECT_EQ(FormatAgreement(MeasureAgreement(LightingOf({{2, {0}, Filled(4, 8)}}), LightingOf({{2, {0}, Filled(4, 4)}}))),
            "faces 1 correlation n/a ratio 0.5000 chroma-r n/a chroma-g n/a\n");
  const std::vector<TestFace> dark = {{2, {0}, Filled(4, 0)}, {3, {0}, Filled(6, 0)}};
  const std::vector<TestFace> lit = {{2, {0}, Filled(4, 9)}, {3, {0}, Filled(6, 3)}};
  EXPECT_EQ(FormatAgreement(MeasureAgreement(LightingOf(dark), LightingOf(lit))),
            "faces 2 correlation n/a ratio n/a chroma-r n/a chroma-g n/a\n");
  EXPECT_EQ(FormatAgreement(MeasureAgreement(LightingOf({{2, {5}, Filled(4, 8)}}), LightingOf({{2, {5}, Filled(4, 8)}}))),
            "faces 0 correlation n/a ratio n/a chroma-r n/a chroma-g n/a\n");
}

// Faces of chroma (r, g) (1, 0), (0, 1) and (0.5, 0.5) first; in the second
// lighting the third turns red, (1, 0): about the centres 0.5 and 2/3 the
// red chroma gives 0.5 / sqrt(0.5 * 2/3) = sqrt(3) / 2, the green the same.
// A face black in either lighting is left out, and a map without colour
// light leaves the figures undefined.
TEST(Agreement, ChromaIsCorrelatedOverTheFacesThatHaveColour) {
  const std::vector<TestFace> first = {
      {2, {0}, Filled(4, 10), 0, Coloured(4, 10, 0, 0)},
      {2, {0}, Filled(4, 10), 0, Coloured(4, 0, 10, 0)},
      {2, {0}, Filled(4, 5), 0, Coloured(4, 5, 5, 0)},
      {2, {0}, Filled(4, 0), 0, Coloured(4, 0, 0, 0)},
  };
  std::vector<TestFace> second = first;
  second[2] = {2, {0}, Filled(4, 10), 0, Coloured(4, 10, 0, 0)};
  second[3] = {2, {0}, Filled(4, 9), 0, Coloured(4, 0, 9, 9)};
  Agreement same = MeasureAgreement(LightingOf(first), LightingOf(first));
  ASSERT_TRUE(same.hasChroma);
  EXPECT_NEAR(same.chromaRed, 1, 1e-12);
  EXPECT_NEAR(same.chromaGreen, 1, 1e-12);
  Agreement changed = MeasureAgreement(LightingOf(first), LightingOf(second));
  EXPECT_EQ(changed.faces, 4);
  ASSERT_TRUE(changed.hasChroma);
  EXPECT_NEAR(changed.chromaRed, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(changed.chromaGreen, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_TRUE(FormatAgreement(changed).ends_with(" chroma-r 0.8660 chroma-g 0.8660\n")) << FormatAgreement(changed);

  std::vector<TestFace> grey = first;
  for (TestFace& face : grey) face.colour.clear();
  EXPECT_FALSE(MeasureAgreement(LightingOf(first), LightingOf(grey)).hasChroma);
  EXPECT_FALSE(MeasureAgreement(LightingOf(grey), LightingOf(first)).hasChroma);
}

}  // namespace
