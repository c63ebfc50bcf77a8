#include "lighting/face_lightmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "lighting/classic_lights.h"
#include "lighting/face_light_data.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"
#include "test_interrupt.h"

namespace {

struct Corner {
  float x, y;
};

// A map of its own lit with -fast over an empty tree, and the workspace and
// result of one face on the heap: both are too big for the stack.
//
// Plane 0 is z = 0 facing up, plane 1 is z = 10 facing up; texinfo 0 maps x to
// s and y to t one to one, texinfo 1 is the same with the special flag.
class FaceLightmapTest : public ::testing::Test {
 protected:
  FaceLightmapTest() {
    BspData& d = *bsp;
    d.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
    d.planes[1] = BspPlane{{0, 0, 1}, 10, 2};
    d.planeCount = 2;
    for (int i = 0; i < 2; ++i) {
      d.texInfos[i] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, i == 1 ? TEX_SPECIAL : 0};
    }
    d.texInfoCount = 2;
    settings.fastScan = true;
  }

  // A polygon of the given corners on plane z (0 or 10), as a closed loop of edges.
  int32_t AddFace(std::initializer_list<Corner> corners, int16_t texInfo = 0, int16_t planeIndex = 0,
                  int16_t side = 0) {
    BspData& d = *bsp;
    int32_t firstVertex = d.vertexCount;
    int32_t count = static_cast<int32_t>(corners.size());
    float z = planeIndex == 0 ? 0.0f : 10.0f;
    for (const Corner& c : corners) d.vertexes[d.vertexCount++] = BspVertex{{c.x, c.y, z}};
    BspFace& face = d.faces[d.faceCount];
    face = BspFace{planeIndex, side, d.surfEdgeCount, static_cast<int16_t>(count), texInfo, {0, 0, 0, 0}, 0};
    for (int32_t i = 0; i < count; ++i) {
      d.edges[d.edgeCount] = BspEdge{{static_cast<uint16_t>(firstVertex + i),
                                      static_cast<uint16_t>(firstVertex + (i + 1) % count)}};
      d.surfEdges[d.surfEdgeCount++] = d.edgeCount++;
    }
    return d.faceCount++;
  }

  // 5 x 3 luxels: s from 0 to 64, t from 0 to 32.
  int32_t AddFiveByThreeFace(int16_t texInfo = 0) { return AddFace({{0, 0}, {64, 0}, {64, 32}, {0, 32}}, texInfo); }

  Entity& AddLight(double x, double y, double z, int32_t level, int32_t style = 0, float angle = 0) {
    Entity& light = *entities.Add();
    std::strcpy(light.classname, "light");
    light.origin = Vec3{x, y, z};
    light.lightLevel = level;
    light.style = style;
    light.angle = angle;
    return light;
  }

  // The message of the failure, or "".
  std::string Light(int32_t face) {
    LightSet lights = ClassicLightsOf(entities);
    lights.worldMinimum = minimum;
    if (!colours.empty()) {
      for (size_t k = 0; k < colours.size(); ++k) lights.points[k].colour = colours[k];
      lights.minimumColour = minimumColour;
      lights.channelCount = kColourChannels;
    }
    return BuildFaceLightmap(LightingInputs{*bsp, lights, tree, settings, NoInterrupt()}, face, *work, lightmap)
        .message();
  }

  void ExpectNoLightData() {
    EXPECT_EQ(lightmap.mapCount, 0);
    EXPECT_EQ(lightmap.byteCount(), 0);
    for (uint8_t style : lightmap.styles) EXPECT_EQ(style, 255);
    EXPECT_EQ(lightmap.brightness, 0);
  }

  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  TraceTree tree;
  LightSettings settings;
  int32_t minimum = 0;  // of every face
  // With colours, one for each light, the face is lit in three channels.
  std::vector<LightColour> colours;
  LightColour minimumColour;
  std::unique_ptr<FaceLightWork> work = std::make_unique<FaceLightWork>();
  std::unique_ptr<FaceLightmap> result = std::make_unique<FaceLightmap>();
  FaceLightmap& lightmap = *result;
};

TEST_F(FaceLightmapTest, SpecialSurfaceAndUnlitFaceKeepNoLightData) {
  int32_t special = AddFiveByThreeFace(1);
  int32_t unlit = AddFiveByThreeFace();
  AddLight(32, 16, -50, 300);  // behind both faces

  // What a face before left in the result must not show through.
  lightmap.brightness = 99;
  lightmap.mapCount = 2;
  lightmap.marked = true;
  ASSERT_EQ(Light(special), "");
  ExpectNoLightData();
  EXPECT_FALSE(lightmap.marked) << "no screen mark for a special surface";
  ASSERT_EQ(Light(unlit), "");
  ExpectNoLightData();
  EXPECT_TRUE(lightmap.marked);
}

TEST_F(FaceLightmapTest, TwoStylesAreStoredSlotAfterSlotRowByRow) {
  int32_t index = AddFiveByThreeFace();
  // Style 0: 45.125 above the sample of luxel (0, 0) gives 254.875 there.
  AddLight(0, 0, 1 + 45.125, 300, 0);
  // Style 5: 4 above the sample of luxel (4, 0) gives 300 there.
  AddLight(64, 0, 1 + 4, 304, 5);

  ASSERT_EQ(Light(index), "");
  EXPECT_EQ(lightmap.styles[0], 0);
  EXPECT_EQ(lightmap.styles[1], 5);
  EXPECT_EQ(lightmap.styles[2], 255);
  EXPECT_EQ(lightmap.styles[3], 255);
  EXPECT_EQ(lightmap.mapCount, 2);
  EXPECT_EQ(lightmap.luxelCount, 15);
  ASSERT_EQ(lightmap.byteCount(), 30);

  const uint8_t* slot0 = lightmap.bytes;
  const uint8_t* slot1 = lightmap.bytes + 15;
  EXPECT_EQ(slot0[0], 254) << "truncated, not rounded";
  EXPECT_EQ(slot1[4], 255) << "300 clamps to 255; row-major puts (4, 0) at index 4";
  int sum = 0;
  for (int i = 0; i < 15; ++i) {
    if (i != 0) {
      EXPECT_LT(slot0[i], slot0[0]) << i;
    }
    if (i != 4) {
      EXPECT_LT(slot1[i], 255) << i;
    }
    sum += slot0[i] + slot1[i];
  }
  EXPECT_EQ(lightmap.brightness, sum / 30);
}

TEST_F(FaceLightmapTest, ExtraSamplingAveragesBeforeClamping) {
  settings.extraSampling = true;
  int32_t index = AddFiveByThreeFace();
  // A narrow spotlight over the middle of the two first-row samples of luxel
  // (0, 0), at s = -8 and 0, t = -8: each gets about 300.1, the other two 0.
  Entity& target = *entities.Add();
  target.origin = Vec3{-4, -8, -100};
  Entity& spot = AddLight(-4, -8, 11, 322, 0, 60);
  spot.targetEntity = &target;

  ASSERT_EQ(Light(index), "");
  ASSERT_EQ(lightmap.byteCount(), 15);
  EXPECT_EQ(lightmap.bytes[0], 150) << "clamping each sample first would give 127";
  for (int i = 1; i < 15; ++i) EXPECT_EQ(lightmap.bytes[i], 0) << i;
  EXPECT_EQ(lightmap.brightness, 10);  // 150 / 15
}

TEST_F(FaceLightmapTest, BrightnessRoundsDown) {
  // Two luxels each: s from 0 to 16 on a single t row.
  int32_t first = AddFace({{0, 0}, {16, 0}});
  int32_t second = AddFace({{992, 0}, {1008, 0}});
  // Exactly 11 under the light, about 10.55 at the next luxel.
  AddLight(0, 0, 290, 300);
  AddLight(992, 0, 290, 300);

  for (int32_t face : {first, second}) {
    SCOPED_TRACE(face);
    ASSERT_EQ(Light(face), "");
    ASSERT_EQ(lightmap.byteCount(), 2);
    EXPECT_EQ(lightmap.bytes[0], 11);
    EXPECT_EQ(lightmap.bytes[1], 10);
    EXPECT_EQ(lightmap.brightness, 10);
  }
}

TEST_F(FaceLightmapTest, BackSideFaceIsLitFromBelowItsPlane) {
  // On plane z = 10, but facing down: its samples lie at z = 9.
  int32_t index = AddFace({{0, 0}, {64, 0}, {64, 32}, {0, 32}}, 0, 1, 1);
  AddLight(0, 0, 60, 300, 0);  // above: behind the face
  AddLight(0, 0, -40, 300, 1);

  ASSERT_EQ(Light(index), "");
  EXPECT_EQ(lightmap.styles[0], 1);
  EXPECT_EQ(lightmap.styles[1], 255);
  EXPECT_EQ(lightmap.bytes[0], 300 - 49);
}

// The warnings and the line tests are the face's own: a workspace reused
// for the next face starts them again from zero.
TEST_F(FaceLightmapTest, StyleWarningsAndLineTestsAreCountedPerFace) {
  settings.fastScan = false;
  int32_t index = AddFiveByThreeFace();
  for (int32_t style : {0, 3, 7, 40, 9, 10}) AddLight(32, 16, 101, 300, style);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Light(index), "");
    EXPECT_EQ(lightmap.counts.styleWarnings, 2);
    EXPECT_EQ(lightmap.mapCount, 4);
    EXPECT_EQ(lightmap.styles[3], 40);
    // The open tree lets every point see the centre at once, and each of the
    // four lights that keeps a slot tests each point.
    EXPECT_EQ(lightmap.counts.gridLineTests, 15);
    EXPECT_EQ(lightmap.counts.contributionLineTests, 4 * 15);
  }
}

TEST_F(FaceLightmapTest, FaceWithoutEdgesFails) {
  int32_t index = AddFace({});
  AddLight(0, 0, 50, 300);
  EXPECT_EQ(Light(index), "Bad lightmap size");
}

TEST_F(FaceLightmapTest, SlotHoldingTheFreeSlotStyleFails) {
  int32_t index = AddFiveByThreeFace();
  AddLight(0, 0, 50, 300, 255);
  EXPECT_EQ(Light(index), "Wrote empty lightmap");
}

}  // namespace

TEST_F(FaceLightmapTest, MinimumLightRaisesTheSteadyLightAndOpensItsSlot) {
  minimum = 40;
  int32_t index = AddFiveByThreeFace();
  ASSERT_EQ(Light(index), "");
  ASSERT_EQ(lightmap.mapCount, 1) << "a face without light gets a style-0 map of the minimum";
  EXPECT_EQ(lightmap.styles[0], 0);
  EXPECT_EQ(lightmap.styles[1], 255);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(lightmap.bytes[i], 40) << i;
  EXPECT_EQ(lightmap.brightness, 40);

  // A switchable light keeps its map as it is; the minimum comes after it.
  AddLight(64, 0, 1 + 4, 120, 5);
  minimum = 0;
  ASSERT_EQ(Light(index), "");
  const std::vector<uint8_t> switchable(lightmap.bytes, lightmap.bytes + 15);
  EXPECT_LT(*std::min_element(switchable.begin(), switchable.end()), 40);
  minimum = 40;
  ASSERT_EQ(Light(index), "");
  ASSERT_EQ(lightmap.mapCount, 2);
  EXPECT_EQ(lightmap.styles[0], 5);
  EXPECT_EQ(lightmap.styles[1], 0);
  EXPECT_EQ(std::vector<uint8_t>(lightmap.bytes, lightmap.bytes + 15), switchable)
      << "the minimum holds for style 0 only";
  for (int i = 15; i < 30; ++i) EXPECT_EQ(lightmap.bytes[i], 40) << i;
}

TEST_F(FaceLightmapTest, MinimumLightLiftsOnlyLuxelsBelowIt) {
  minimum = 200;
  int32_t index = AddFiveByThreeFace();
  AddLight(0, 0, 1 + 45.125, 300, 0);  // 254.875 at luxel (0, 0), about 165 at the far corner
  ASSERT_EQ(Light(index), "");
  ASSERT_EQ(lightmap.mapCount, 1);
  EXPECT_EQ(lightmap.bytes[0], 254);
  EXPECT_GT(lightmap.bytes[1], 200);
  for (int i = 0; i < 15; ++i) EXPECT_GE(lightmap.bytes[i], 200) << i;
  EXPECT_EQ(lightmap.bytes[14], 200);
}

TEST_F(FaceLightmapTest, MinimumLightHasNoPlaceBesideFourOtherStyles) {
  int32_t index = AddFiveByThreeFace();
  for (int32_t style : {1, 2, 3, 4}) AddLight(32, 16, 101, 300, style);
  ASSERT_EQ(Light(index), "");
  const std::vector<uint8_t> without(lightmap.bytes, lightmap.bytes + lightmap.byteCount());
  minimum = 40;
  ASSERT_EQ(Light(index), "");
  EXPECT_EQ(lightmap.mapCount, 4);
  EXPECT_EQ(std::vector<uint8_t>(lightmap.bytes, lightmap.bytes + lightmap.byteCount()), without);
  EXPECT_EQ(lightmap.counts.styleWarnings, 0);

  int32_t special = AddFiveByThreeFace(1);
  ASSERT_EQ(Light(special), "");
  ExpectNoLightData();
}

TEST_F(FaceLightmapTest, MinimumLightSlotIsClearedAfterALitFace) {
  settings.extraSampling = true;
  int32_t lit = AddFiveByThreeFace();
  int32_t dark = AddFace({{0, 0}, {64, 0}, {64, 32}, {0, 32}}, 0, 1, 1);  // faces down, the light is above it
  AddLight(32, 16, 60, 300);
  minimum = 40;
  ASSERT_EQ(Light(lit), "");
  ASSERT_EQ(lightmap.mapCount, 1);
  EXPECT_GT(lightmap.bytes[7], 200);
  // The workspace still holds the lit face's values in the row the minimum
  // now opens.
  ASSERT_EQ(Light(dark), "");
  ASSERT_EQ(lightmap.mapCount, 1);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(lightmap.bytes[i], 40) << i;
}

struct ColourCase {
  const char* what;
  std::vector<LightColour> colours;  // of the lights 101 and 201 above luxel (2, 1): 200 and 100 there
  int32_t minimum;
  LightColour minimumColour;
  uint8_t expected[kColourChannels];  // at luxel (2, 1)
};

// Each channel of a luxel is the sum of every light's value times its part
// of that channel, cut to 0..255 by itself; the minimum raises each channel
// to its part of the minimum; the grey is the largest channel.
TEST_F(FaceLightmapTest, EachChannelAddsTheLightsPartsAndIsCutByItself) {
  const LightColour white;
  const LightColour red{{1, 0, 0}};
  const LightColour green{{0, 1, 0}};
  const LightColour orange{{1, 0.5, 0}};
  const ColourCase cases[] = {
      {"white gives the grey in all three", {white, white}, 0, white, {255, 255, 255}},
      {"red and green add", {red, green}, 0, white, {200, 100, 0}},
      {"each channel is cut by itself", {orange, orange}, 0, white, {255, 150, 0}},
      {"a coloured minimum raises each channel", {red, red}, 180, LightColour{{0, 0.5, 1}}, {255, 90, 180}},
      {"the minimum raises no channel above its light", {green, green}, 40, white, {40, 255, 40}},
  };
  const int32_t index = AddFiveByThreeFace();
  AddLight(32, 16, 101, 300);
  AddLight(32, 16, 201, 300);
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    colours = c.colours;
    minimum = c.minimum;
    minimumColour = c.minimumColour;
    ASSERT_EQ(Light(index), "");
    ASSERT_EQ(lightmap.channelCount, kColourChannels);
    const uint8_t* luxel = lightmap.bytes + (1 * 5 + 2) * kColourChannels;
    for (int32_t k = 0; k < kColourChannels; ++k) EXPECT_EQ(luxel[k], c.expected[k]) << k;
    std::vector<uint8_t> grey(static_cast<size_t>(lightmap.byteCount()));
    WriteGreyLight(lightmap, grey.data());
    EXPECT_EQ(grey[1 * 5 + 2], *std::max_element(c.expected, c.expected + kColourChannels));
    std::vector<uint8_t> colour(grey.size() * kColourChannels);
    WriteColourLight(lightmap, colour.data());
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), lightmap.bytes));
  }
}

// A face lit in one channel gives its grey in all three of the colour light.
TEST_F(FaceLightmapTest, OneChannelGivesItsGreyToEveryColour) {
  const int32_t index = AddFiveByThreeFace();
  AddLight(32, 16, 101, 300);
  ASSERT_EQ(Light(index), "");
  ASSERT_EQ(lightmap.channelCount, 1);
  std::vector<uint8_t> grey(static_cast<size_t>(lightmap.byteCount()));
  WriteGreyLight(lightmap, grey.data());
  EXPECT_TRUE(std::equal(grey.begin(), grey.end(), lightmap.bytes));
  std::vector<uint8_t> colour(grey.size() * kColourChannels);
  WriteColourLight(lightmap, colour.data());
  for (size_t i = 0; i < colour.size(); ++i) EXPECT_EQ(colour[i], grey[i / kColourChannels]) << i;
}
