#include "lighting/face_lightmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "bsp/bsp_data.h"
#include "console/console.h"
#include "console/markup.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "fatal_trap_support.h"
#include "lighting/light_data_store.h"

namespace {

struct Corner {
  float x, y;
};

// Plane 0 is z = 0 facing up, plane 1 is z = 10 facing up; texinfo 0 maps x to
// s and y to t one to one, texinfo 1 is the same with the special flag.
void ResetMap() {
  std::memset(&bspData, 0, sizeof bspData);
  std::memset(entityTable, 0, sizeof entityTable);
  entityCount = 0;
  bspData.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
  bspData.planes[1] = BspPlane{{0, 0, 1}, 10, 2};
  bspData.planeCount = 2;
  for (int i = 0; i < 2; ++i) {
    bspData.texInfos[i] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, i == 1 ? TEX_SPECIAL : 0};
  }
  bspData.texInfoCount = 2;
  lightDataStore.areaStart = bspData.lightData;
  lightDataStore.cursor = bspData.lightData;
  lightDataStore.areaEnd = bspData.lightData + MAX_MAP_LIGHTING;
}

// A polygon of the given corners on plane z (0 or 10), as a closed loop of edges.
int32_t AddFace(std::initializer_list<Corner> corners, int16_t texInfo = 0, int16_t planeIndex = 0,
                int16_t side = 0) {
  BspData& d = bspData;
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

Entity& AddLight(double x, double y, double z, int32_t level, int32_t style = 0, float angle = 0) {
  Entity& light = entityTable[entityCount++];
  std::strcpy(light.classname, "light");
  light.origin = Vec3{x, y, z};
  light.lightLevel = level;
  light.style = style;
  light.angle = angle;
  return light;
}

// 5 x 3 luxels: s from 0 to 64, t from 0 to 32.
int32_t AddFiveByThreeFace(int16_t texInfo = 0) { return AddFace({{0, 0}, {64, 0}, {64, 32}, {0, 32}}, texInfo); }

void ExpectNoLightData(const BspFace& face) {
  EXPECT_EQ(face.lightOffset, -1);
  for (uint8_t style : face.styles) EXPECT_EQ(style, 255);
  EXPECT_EQ(faceBrightness, 0);
  EXPECT_EQ(lightDataStore.cursor, lightDataStore.areaStart);
}

class FaceLightmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NeverAttachTerminal();
    ResetMap();
    fastScan = 1;
    extraSampling = 0;
    distanceScale = 1.0f;
  }
  void TearDown() override {
    fastScan = 0;
    extraSampling = 0;
  }
};

TEST_F(FaceLightmapTest, SpecialSurfaceAndUnlitFaceKeepNoLightData) {
  int32_t special = AddFiveByThreeFace(1);
  int32_t unlit = AddFiveByThreeFace();
  bspData.faces[special].lightOffset = 12;
  bspData.faces[unlit].lightOffset = 12;
  AddLight(32, 16, -50, 300);  // behind both faces
  faceBrightness = 99;
  GotoCell(1, 1);
  PrintMarkup("X");

  BuildFaceLightmap(special);
  ExpectNoLightData(bspData.faces[special]);
  EXPECT_EQ(ScreenText(1, 1, 1), "X") << "no screen mark for a special surface";
  BuildFaceLightmap(unlit);
  ExpectNoLightData(bspData.faces[unlit]);
  EXPECT_EQ(ScreenText(1, 1, 1), " ");
  EXPECT_EQ(ScreenForeColors(1, 1, 1) + ScreenBackColors(1, 1, 1), "f1");
}

TEST_F(FaceLightmapTest, TwoStylesAreStoredSlotAfterSlotRowByRow) {
  int32_t index = AddFiveByThreeFace();
  // Style 0: 45.125 above the sample of luxel (0, 0) gives 254.875 there.
  AddLight(0, 0, 1 + 45.125, 300, 0);
  // Style 5: 4 above the sample of luxel (4, 0) gives 300 there.
  AddLight(64, 0, 1 + 4, 304, 5);

  BuildFaceLightmap(index);
  const BspFace& face = bspData.faces[index];
  EXPECT_EQ(face.lightOffset, 0);
  EXPECT_EQ(face.styles[0], 0);
  EXPECT_EQ(face.styles[1], 5);
  EXPECT_EQ(face.styles[2], 255);
  EXPECT_EQ(face.styles[3], 255);
  ASSERT_EQ(lightDataStore.cursor - lightDataStore.areaStart, 30);

  const uint8_t* slot0 = bspData.lightData;
  const uint8_t* slot1 = bspData.lightData + 15;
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
  EXPECT_EQ(faceBrightness, sum / 30);
  EXPECT_EQ(brightnessCount, 30);
}

TEST_F(FaceLightmapTest, ExtraSamplingAveragesBeforeClamping) {
  extraSampling = 1;
  int32_t index = AddFiveByThreeFace();
  // A narrow spotlight over the middle of the two first-row samples of luxel
  // (0, 0), at s = -8 and 0, t = -8: each gets about 300.1, the other two 0.
  Entity& target = entityTable[entityCount++];
  target.origin = Vec3{-4, -8, -100};
  Entity& spot = AddLight(-4, -8, 11, 322, 0, 60);
  spot.targetEntity = &target;

  BuildFaceLightmap(index);
  ASSERT_EQ(lightDataStore.cursor - lightDataStore.areaStart, 15);
  EXPECT_EQ(bspData.lightData[0], 150) << "clamping each sample first would give 127";
  for (int i = 1; i < 15; ++i) EXPECT_EQ(bspData.lightData[i], 0) << i;
  EXPECT_EQ(faceBrightness, 10);  // 150 / 15
}

TEST_F(FaceLightmapTest, BrightnessRoundsDownAndBlocksAreAligned) {
  // Two luxels each: s from 0 to 16 on a single t row.
  int32_t first = AddFace({{0, 0}, {16, 0}});
  int32_t second = AddFace({{992, 0}, {1008, 0}});
  // Exactly 11 under the light, about 10.55 at the next luxel.
  AddLight(0, 0, 290, 300);
  AddLight(992, 0, 290, 300);

  BuildFaceLightmap(first);
  EXPECT_EQ(bspData.lightData[0], 11);
  EXPECT_EQ(bspData.lightData[1], 10);
  EXPECT_EQ(faceBrightness, 10);
  BuildFaceLightmap(second);
  EXPECT_EQ(bspData.faces[first].lightOffset, 0);
  EXPECT_EQ(bspData.faces[second].lightOffset, 4);
  EXPECT_EQ(lightDataStore.cursor - lightDataStore.areaStart, 6);
}

TEST_F(FaceLightmapTest, BackSideFaceIsLitFromBelowItsPlane) {
  // On plane z = 10, but facing down: its samples lie at z = 9.
  int32_t index = AddFace({{0, 0}, {64, 0}, {64, 32}, {0, 32}}, 0, 1, 1);
  AddLight(0, 0, 60, 300, 0);  // above: behind the face
  AddLight(0, 0, -40, 300, 1);

  BuildFaceLightmap(index);
  const BspFace& face = bspData.faces[index];
  EXPECT_EQ(face.styles[0], 1);
  EXPECT_EQ(face.styles[1], 255);
  EXPECT_EQ(bspData.lightData[0], 300 - 49);
}

TEST_F(FaceLightmapTest, FatalErrors) {
  {
    ResetMap();
    int32_t index = AddFace({});
    AddLight(0, 0, 50, 300);
    EXPECT_EQ(FatalMessageOf([&] { BuildFaceLightmap(index); }), "Bad lightmap size");
  }
  {
    // A slot that holds the free-slot style.
    ResetMap();
    int32_t index = AddFiveByThreeFace();
    AddLight(0, 0, 50, 300, 255);
    EXPECT_EQ(FatalMessageOf([&] { BuildFaceLightmap(index); }), "Wrote empty lightmap");
  }
  {
    ResetMap();
    int32_t index = AddFiveByThreeFace();
    AddLight(0, 0, 50, 300);
    lightDataStore.cursor = lightDataStore.areaEnd - 14;
    EXPECT_EQ(FatalMessageOf([&] { BuildFaceLightmap(index); }), "GetFileSpace: overrun");
  }
}

}  // namespace
