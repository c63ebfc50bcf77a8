#include "driver/face_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/fatal_error.h"
#include "console/console.h"
#include "console/screen.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "entities/entity_test_reset.h"
#include "fatal_trap_support.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "lighting/trace_tree.h"
#include "program_support.h"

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
    distanceScale = 1.0f;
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


// Lighting the real maps in-process, in each mode. The largest map takes
// about a minute under the sanitizers in normal mode (and over three in
// -extra, which the smaller maps cover); it runs in its own group, which
// "-HeavyMapLighting*" leaves out.
struct MapMode {
  const char* map;
  const char* mode;  // "normal", "extra" or "fast"
};

void PrintTo(const MapMode& mapMode, std::ostream* out) { *out << mapMode.map << " " << mapMode.mode; }

std::string MapModeName(const testing::TestParamInfo<MapMode>& info) {
  std::string name = std::string(info.param.map) + "_" + info.param.mode;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

struct LitMap {
  std::string lightData;
  std::vector<BspFace> faces;
};

class MapLightingTest : public ::testing::TestWithParam<MapMode> {
 protected:
  void SetUp() override {
    NeverAttachTerminal();
    if (!SharedMapExists(GetParam().map)) GTEST_SKIP() << "no shared map " << GetParam().map;
    extraSampling = std::strcmp(GetParam().mode, "extra") == 0;
    fastScan = std::strcmp(GetParam().mode, "fast") == 0;
    distanceScale = 1.0f;
  }
  void TearDown() override {
    extraSampling = 0;
    fastScan = 0;
  }

  // The whole lighting sequence from a fresh load, as the run does it.
  LitMap LoadAndLight() {
    std::memset(&bspData, 0, sizeof bspData);
    ResetEntityTables();  // also shortens the pauses after warnings
    nextFace = 0;
    brightnessTotal = 0;
    std::string path = SharedMapPath(GetParam().map);
    std::string message = FatalMessageOf([&] {
      LoadBSPFile(path.c_str());
      LoadEntities();
      BuildTraceTree();
      LightAllFaces();
    });
    EXPECT_EQ(message, "");
    LitMap lit;
    lit.lightData.assign(reinterpret_cast<const char*>(bspData.lightData), bspData.lightDataSize);
    lit.faces.assign(bspData.faces, bspData.faces + bspData.faceCount);
    return lit;
  }
};

// Light-map bytes of a face: its luxel count from the extents, times its styles.
int32_t BlockSize(BspFace& face, int32_t styleCount) {
  static FaceLightWork work;
  std::memset(&work, 0, sizeof work);
  work.face = &face;
  MeasureFaceExtents(work);
  return (work.luxelSpan[0] + 1) * (work.luxelSpan[1] + 1) * styleCount;
}

TEST_P(MapLightingTest, EveryBlockInsideTheLumpAlignedAndApartAndRepeatable) {
  auto started = std::chrono::steady_clock::now();
  LitMap first = LoadAndLight();
  ASSERT_FALSE(HasFailure());
  ASSERT_GT(bspData.faceCount, 0);
  bool hasLights = false;
  for (int32_t e = 0; e < entityCount; ++e) hasLights = hasLights || entityTable[e].lightLevel != 0;

  std::vector<std::pair<int32_t, int32_t>> blocks;  // offset, end
  for (int32_t f = 0; f < bspData.faceCount; ++f) {
    BspFace& face = bspData.faces[f];
    int32_t styleCount = 0;
    while (styleCount < 4 && face.styles[styleCount] != 255) ++styleCount;
    for (int k = styleCount; k < 4; ++k) ASSERT_EQ(face.styles[k], 255) << "face " << f;
    if (face.lightOffset == -1) {
      ASSERT_EQ(styleCount, 0) << "face " << f;
      continue;
    }
    ASSERT_GT(styleCount, 0) << "face " << f;
    ASSERT_EQ(bspData.texInfos[face.texInfo].flags & TEX_SPECIAL, 0) << "face " << f;
    ASSERT_EQ(face.lightOffset % 4, 0) << "face " << f;
    int32_t end = face.lightOffset + BlockSize(face, styleCount);
    ASSERT_LE(end, bspData.lightDataSize) << "face " << f;
    blocks.emplace_back(face.lightOffset, end);
  }
  if (!hasLights) {
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(bspData.lightDataSize, 0);
  } else {
    ASSERT_FALSE(blocks.empty());
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i) ASSERT_GE(blocks[i].first, blocks[i - 1].second) << "block " << i;
    EXPECT_EQ(blocks.back().second, bspData.lightDataSize) << "the lump ends with the last block";
  }

  LitMap second = LoadAndLight();
  EXPECT_TRUE(first.lightData == second.lightData) << "light data differs between two runs";
  ASSERT_EQ(first.faces.size(), second.faces.size());
  EXPECT_EQ(std::memcmp(first.faces.data(), second.faces.data(), first.faces.size() * sizeof(BspFace)), 0);

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", std::to_string(seconds));
}

const MapMode kMapModes[] = {
    {"brick01.bsp", "normal"},
    {"brick01.bsp", "extra"},
    {"brick01.bsp", "fast"},
    {"prefab_spawner.bsp", "normal"},
    {"prefab_spawner.bsp", "extra"},
    {"prefab_spawner.bsp", "fast"},
    {"prefab_shadows.bsp", "normal"},
    {"prefab_shadows.bsp", "extra"},
    {"prefab_shadows.bsp", "fast"},
    {"prefab_styles.bsp", "normal"},
    {"prefab_styles.bsp", "extra"},
    {"prefab_styles.bsp", "fast"},
    {"pd_keys.bsp", "normal"},
    {"pd_keys.bsp", "extra"},
    {"pd_keys.bsp", "fast"},
    {"pd_lightning.bsp", "normal"},
    {"pd_lightning.bsp", "extra"},
    {"pd_lightning.bsp", "fast"},
    {"pd_start.bsp", "normal"},
    {"pd_start.bsp", "extra"},
    {"pd_start.bsp", "fast"},
};

const MapMode kHeavyMapModes[] = {
    {"pd_change_dest_unlit.bsp", "normal"},
    {"pd_change_dest_unlit.bsp", "fast"},
};

INSTANTIATE_TEST_SUITE_P(MapLighting, MapLightingTest, testing::ValuesIn(kMapModes), MapModeName);
INSTANTIATE_TEST_SUITE_P(HeavyMapLighting, MapLightingTest, testing::ValuesIn(kHeavyMapModes), MapModeName);

}  // namespace
