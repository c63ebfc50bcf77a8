#include "driver/face_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"
#include "console/console.h"
#include "console/screen.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "fatal_trap_support.h"
#include "lighting/face_lightmap.h"

namespace {

// Three faces of two luxels each, far apart on the plane z = 0, each under its
// own light: exactly 11, 21 and 32 under the lights and a little over 10, 20
// and 31 at the next luxel, so the faces' brightness is 10, 20 and 31.
void BuildThreeFaceMap() {
  std::memset(&bspData, 0, sizeof bspData);
  std::memset(entityTable, 0, sizeof entityTable);
  entityCount = 0;
  BspData& d = bspData;
  d.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
  d.planeCount = 1;
  d.texInfos[0] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, 0};
  d.texInfoCount = 1;
  const int32_t under[3] = {11, 21, 32};
  for (int16_t f = 0; f < 3; ++f) {
    float x = 992.0f * f;
    d.vertexes[2 * f] = BspVertex{{x, 0, 0}};
    d.vertexes[2 * f + 1] = BspVertex{{x + 16, 0, 0}};
    d.edges[2 * f] = BspEdge{{static_cast<uint16_t>(2 * f), static_cast<uint16_t>(2 * f + 1)}};
    d.edges[2 * f + 1] = BspEdge{{static_cast<uint16_t>(2 * f + 1), static_cast<uint16_t>(2 * f)}};
    d.surfEdges[2 * f] = 2 * f;
    d.surfEdges[2 * f + 1] = 2 * f + 1;
    d.faces[f] = BspFace{0, 0, 2 * f, 2, 0, {0, 0, 0, 0}, 0};

    Entity& light = entityTable[entityCount++];
    std::strcpy(light.classname, "light");
    light.origin = Vec3{x, 0, 1.0 + (300 - under[f])};
    light.lightLevel = 300;
  }
  d.vertexCount = d.edgeCount = d.surfEdgeCount = 6;
  d.faceCount = 3;
}

std::string ReadAll(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
  return text;
}

class FaceLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NeverAttachTerminal();
    BuildThreeFaceMap();
    fastScan = 1;
    extraSampling = 0;
    nextFace = 0;
    brightnessTotal = 0;
    lastProgress = -1;
    log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    logFile = log;
  }
  void TearDown() override {
    logFile = nullptr;
    std::fclose(log);
    fastScan = 0;
  }
  std::FILE* log = nullptr;
};

TEST_F(FaceLoopTest, LightsEveryFaceAndShowsTheBox) {
  LightAllFaces();

  EXPECT_EQ(lastProgress, 256);
  EXPECT_EQ(nextFace, 4);
  EXPECT_EQ(brightnessTotal, 10 + 20 + 31);
  EXPECT_EQ(faceBrightness, 31);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(bspData.faces[f].lightOffset, 4 * f);
  EXPECT_EQ(bspData.lightDataSize, 10);

  EXPECT_EQ(ScreenText(17, 4, 32), std::string(29, '-'));
  EXPECT_EQ(ScreenText(18, 4, 22), "  Face     2 of 3  ");
  EXPECT_EQ(ScreenText(19, 4, 32), "    Face number:          2  ");
  EXPECT_EQ(ScreenText(20, 4, 32), "    Face brightness:     31  ");
  EXPECT_EQ(ScreenText(21, 4, 32), "    Level brightness:    20  ");
  // Dashes yellow; labels light cyan; figures light green; all on blue.
  EXPECT_EQ(ScreenForeColors(17, 4, 4), "e");
  EXPECT_EQ(ScreenForeColors(19, 4, 32), std::string(22, 'b') + "aaaaa" + "bb");
  EXPECT_EQ(ScreenForeColors(18, 11, 15), "aaaaa");
  EXPECT_EQ(ScreenBackColors(21, 4, 32), std::string(29, '1'));

  EXPECT_EQ(ReadAll(log), "Starting lighting thread.\n\tLighting 3 faces total.\n\tLight data size: 10 bytes\n");
}

TEST_F(FaceLoopTest, ProgressAndBoxWhileEachFaceIsLit) {
  // A face without edges ends the run while it is lit, which shows the state
  // of the loop at that face: the share of faces handed out before it, and
  // the box as the face before it left it.
  struct Case {
    int failingFace;
    int32_t progress;
    const char* number;
    const char* brightness;
    const char* level;
  };
  const Case cases[] = {
      {0, 0, "    0", "    0", "    0"},
      {1, 85, "    0", "   10", "   10"},
      {2, 170, "    1", "   20", "   15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "failing face " << c.failingFace);
    BuildThreeFaceMap();
    nextFace = 0;
    brightnessTotal = 0;
    bspData.faces[c.failingFace].numEdges = 0;
    EXPECT_EQ(FatalMessageOf([] { LightAllFaces(); }), "Bad lightmap size");
    EXPECT_EQ(lastProgress, c.progress);
    EXPECT_EQ(ScreenText(19, 26, 30), c.number);
    EXPECT_EQ(ScreenText(20, 26, 30), c.brightness);
    EXPECT_EQ(ScreenText(21, 26, 30), c.level);
  }
}

TEST_F(FaceLoopTest, MapWithoutFacesOrWithoutLightWritesNothing) {
  for (bool withFaces : {false, true}) {
    SCOPED_TRACE(testing::Message() << "with faces " << withFaces);
    BuildThreeFaceMap();
    if (!withFaces) bspData.faceCount = 0;
    entityCount = 0;
    nextFace = 0;
    brightnessTotal = 0;
    lastProgress = -1;
    EXPECT_EQ(FatalMessageOf([] { LightAllFaces(); }), "");
    EXPECT_EQ(lastProgress, 256);
    EXPECT_EQ(bspData.lightDataSize, 0);
    EXPECT_EQ(brightnessTotal, 0);
    for (int f = 0; f < bspData.faceCount; ++f) EXPECT_EQ(bspData.faces[f].lightOffset, -1);
  }
  EXPECT_EQ(ScreenText(18, 4, 22), "  Face     2 of 3  ");
  EXPECT_EQ(ReadAll(log),
            "Starting lighting thread.\n\tLighting 0 faces total.\n\tLight data size: 0 bytes\n"
            "Starting lighting thread.\n\tLighting 3 faces total.\n\tLight data size: 0 bytes\n");
}

}  // namespace
