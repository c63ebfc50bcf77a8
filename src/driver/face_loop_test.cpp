#include "driver/face_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "display_fixture.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
#include "face_loop_recorder.h"
#include "lighting/classic_lights.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"
#include "program_support.h"
#include "test_interrupt.h"

namespace {

// Distinct from -1, which marks a face without light, and from real offsets, which are multiples
// of 4 from 0 up. A face still holding it was not reached by the store.
constexpr int32_t kUntouchedOffset = -7;
// Differs from 255, the empty slot, and from the styles the lights in these tests use (0, 3 and 10
// to 15), so a leftover 9 can't be mistaken for a stored style.
constexpr uint8_t kUntouchedStyle = 9;

// A map on the plane z = 0 lit without line tests (so without a tree), with
// every face's light fields set to values the loop never writes.
struct FaceLoopMap {
  BspDataPtr bsp = NewBspData();
  EntityTable entities;
  TraceTree tree;
  LightSettings settings;
  int32_t threads = 1;
  FaceLoopStatistics statistics;

  FaceLoopMap() {
    settings.fastScan = true;
    BspData& d = *bsp;
    d.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
    d.planeCount = 1;
    // The texture axes are world x and y with no shift, so a face's luxels follow from its
    // coordinates at 16 units a step: an edge of 272 units gives 272 / 16 + 1 = 18 luxels.
    d.texInfos[0] = BspTexInfo{{{1, 0, 0, 0}, {0, 1, 0, 0}}, 0, 0};
    d.texInfoCount = 1;
  }

  // Vertices are numbered in the order they are added, and AddFace refers to them by that number.
  void AddVertex(float x, float y) {
    BspData& d = *bsp;
    d.vertexes[d.vertexCount++] = BspVertex{{x, y, 0}};
  }
  // A face along the vertices from first to first + count - 1, closed.
  void AddFace(int32_t firstVertex, int32_t vertexCount) {
    BspData& d = *bsp;
    // Taken before the loop below moves the count on: the face needs the place of its first edge,
    // not of its last.
    const int32_t firstEdge = d.surfEdgeCount;
    for (int32_t i = 0; i < vertexCount; ++i) {
      uint16_t from = static_cast<uint16_t>(firstVertex + i);
      // The remainder leads the last edge back to the first vertex. With two vertices the face is
      // a line there and back, 0 to 1 and 1 to 0, which is enough for a strip one luxel wide.
      uint16_t to = static_cast<uint16_t>(firstVertex + (i + 1) % vertexCount);
      d.edges[d.edgeCount] = BspEdge{{from, to}};
      d.surfEdges[d.surfEdgeCount++] = d.edgeCount++;
    }
    AddFaceOverEdges(firstEdge, static_cast<int16_t>(vertexCount));
  }
  // Takes edges that exist already, so thousands of faces can share one outline without filling
  // the vertex and edge tables.
  void AddFaceOverEdges(int32_t firstEdge, int16_t edgeCount) {
    BspData& d = *bsp;
    d.faces[d.faceCount++] = BspFace{0, 0, firstEdge, edgeCount, 0, {0, 0, 0, 0}, 0};
  }
  void AddLight(float x, float y, float z, int32_t level, int32_t style = 0) {
    Entity* light = entities.Add();
    // A failed assertion leaves just this helper, and the test that called it carries on without
    // the light.
    ASSERT_NE(light, nullptr);
    std::strcpy(light->classname, "light");
    light->origin = Vec3{x, y, z};
    light->lightLevel = level;
    light->style = style;
  }
  // Covers the faces present at the call. Without it the zeros that AddFaceOverEdges writes would
  // look like style 0 at offset 0, a valid result for the first face.
  void MarkLightFieldsUntouched() {
    for (int32_t f = 0; f < bsp->faceCount; ++f) {
      bsp->faces[f].lightOffset = kUntouchedOffset;
      std::memset(bsp->faces[f].styles, kUntouchedStyle, sizeof bsp->faces[f].styles);
    }
  }

  Status Light(Reporter& reporter, FaceLoopView& view) {
    const LightSet lights = ClassicLightsOf(entities);
    const LightingInputs inputs{*bsp, lights, tree, settings, NoInterrupt()};
    return LightAllFaces(inputs, threads, *bsp, reporter, view, statistics);
  }
  Status Light(FaceLoopRecorder& recorder) { return Light(recorder, recorder); }
  Status Light(DisplayFixture& screen) {
    FaceLoopOnDisplay view(screen.display);
    return Light(screen.display, view);
  }
};

// Three faces of two luxels each, far apart, each under its own light:
// exactly 11, 21 and 32 under the lights and a little over 10, 20 and 31 at
// the next luxel, so the faces' brightness is 10, 20 and 31.
struct ThreeFaceMap : FaceLoopMap {
  ThreeFaceMap() {
    const int32_t under[3] = {11, 21, 32};
    for (int32_t f = 0; f < 3; ++f) {
      // 992 is 62 steps of 16, so each face starts on a luxel, and a light of level 300 can't
      // reach the neighbouring face almost a thousand units away.
      float x = 992.0f * static_cast<float>(f);
      AddVertex(x, 0);
      AddVertex(x + 16, 0);
      AddFace(2 * f, 2);
      // The luxels are lit from a point one unit above the plane, hence the 1. For 11 the light
      // hangs at 290, a distance of 289, and 300 - 289 = 11. The next luxel, 16 units aside, is
      // about 289.4 away and gets a little over 10.
      AddLight(x, 0, static_cast<float>(1 + (300 - under[f])), 300);
    }
    MarkLightFieldsUntouched();
  }
};

std::string LightBytes(const BspData& bsp, int32_t offset, int32_t length) {
  return std::string(reinterpret_cast<const char*>(bsp.lightData()) + offset, static_cast<size_t>(length));
}

std::string StylesOf(const BspFace& face) {
  return std::string(reinterpret_cast<const char*>(face.styles), sizeof face.styles);
}

TEST(FaceLoopTest, LightsEveryFaceAndShowsTheBox) {
  ThreeFaceMap map;
  DisplayFixture screen;
  MemoryLog log;
  screen.display.SetLog(&log.file);
  ASSERT_TRUE(map.Light(screen).ok());

  EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kMain, 256));
  EXPECT_EQ(map.statistics.nextFace, 4);
  EXPECT_EQ(map.statistics.brightnessTotal, 10 + 20 + 31);
  // Each face's two bytes at the next 4-byte boundary, in face order; the
  // size ends at the last byte written.
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(map.bsp->faces[f].lightOffset, 4 * f) << f;
    EXPECT_EQ(StylesOf(map.bsp->faces[f]), std::string("\0\xff\xff\xff", 4)) << f;
  }
  EXPECT_EQ(map.bsp->lightDataSize(), 10);
  EXPECT_EQ(LightBytes(*map.bsp, 0, 10), std::string("\x0b\x0a\0\0\x15\x14\0\0\x20\x1f", 10));

  EXPECT_EQ(screen.Text(17, 4, 32), std::string(29, '-'));
  EXPECT_EQ(screen.Text(18, 4, 22), "  Face     2 of 3  ");
  EXPECT_EQ(screen.Text(19, 4, 32), "    Face number:          2  ");
  EXPECT_EQ(screen.Text(20, 4, 32), "    Face brightness:     31  ");
  EXPECT_EQ(screen.Text(21, 4, 32), "    Level brightness:    20  ");
  // Dashes yellow; labels light cyan; figures light green; all on blue.
  EXPECT_EQ(screen.ForeColors(17, 4, 4), "e");
  EXPECT_EQ(screen.ForeColors(19, 4, 32), std::string(22, 'b') + "aaaaa" + "bb");
  EXPECT_EQ(screen.ForeColors(18, 11, 15), "aaaaa");
  EXPECT_EQ(screen.BackColors(21, 4, 32), std::string(29, '1'));

  EXPECT_EQ(log.Text(), "Starting lighting thread.\n\tLighting 3 faces total.\n\tLight data size: 10 bytes\n");
}

TEST(FaceLoopTest, FailingFaceEndsTheLoopWithNothingStoredFromItOn) {
  // The state of the loop at the failing face: the share of faces handed
  // out before it, and the box as the face before it left it.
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
    ThreeFaceMap map;
    map.bsp->faces[c.failingFace].numEdges = 0;  // no extents: the light map has no size
    DisplayFixture screen;
    MemoryLog log;
    screen.display.SetLog(&log.file);
    EXPECT_EQ(map.Light(screen).message(), "Bad lightmap size");
    EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kMain, c.progress));
    EXPECT_EQ(screen.Text(19, 26, 30), c.number);
    EXPECT_EQ(screen.Text(20, 26, 30), c.brightness);
    EXPECT_EQ(screen.Text(21, 26, 30), c.level);

    for (int f = 0; f < 3; ++f) {
      const BspFace& face = map.bsp->faces[f];
      EXPECT_EQ(face.lightOffset, f < c.failingFace ? 4 * f : kUntouchedOffset) << f;
      if (f >= c.failingFace) {
        EXPECT_EQ(StylesOf(face), std::string(4, kUntouchedStyle)) << f;
      }
    }
    // The light data ends with the last face stored.
    EXPECT_EQ(map.bsp->lightDataSize(), c.failingFace > 0 ? 4 * c.failingFace - 2 : 0);
    EXPECT_EQ(log.Text().find("Light data size"), std::string::npos);
  }
}

TEST(FaceLoopTest, InterruptIsSeenAtTheBarBeforeTheNextFace) {
  ThreeFaceMap map;
  FaceLoopRecorder reporter;
  reporter.interruptAfter = 3;  // the two lines, the empty bar, then the bar before face 1
  EXPECT_TRUE(map.Light(reporter).interrupted());
  EXPECT_EQ(reporter.progress, (std::vector<int32_t>{0, 85}));
  EXPECT_EQ(map.bsp->faces[0].lightOffset, 0);
  EXPECT_EQ(map.bsp->faces[1].lightOffset, kUntouchedOffset);
  EXPECT_EQ(map.bsp->faces[2].lightOffset, kUntouchedOffset);
  EXPECT_EQ(map.bsp->lightDataSize(), 2);
}

TEST(FaceLoopTest, MapWithoutFacesOrWithoutLightWritesNothing) {
  for (bool withFaces : {false, true}) {
    SCOPED_TRACE(testing::Message() << "with faces " << withFaces);
    ThreeFaceMap map;
    if (!withFaces) map.bsp->faceCount = 0;
    EntityTable noLights;
    map.bsp->lightBytes().resize(77);
    DisplayFixture screen;
    MemoryLog log;
    screen.display.SetLog(&log.file);
    const LightSet lights = ClassicLightsOf(noLights);
    const LightingInputs inputs{*map.bsp, lights, map.tree, map.settings, NoInterrupt()};
    FaceLoopOnDisplay view(screen.display);
    ASSERT_TRUE(LightAllFaces(inputs, map.threads, *map.bsp, screen.display, view, map.statistics).ok());
    EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kMain, 256));
    EXPECT_EQ(map.bsp->lightDataSize(), 0);
    EXPECT_EQ(map.statistics.brightnessTotal, 0);
    for (int f = 0; f < map.bsp->faceCount; ++f) {
      EXPECT_EQ(map.bsp->faces[f].lightOffset, -1) << f;
      EXPECT_EQ(StylesOf(map.bsp->faces[f]), std::string(4, '\xff')) << f;
    }
    EXPECT_EQ(screen.Text(18, 4, 22), withFaces ? "  Face     2 of 3  " : "  Face     0 of 0  ");
    EXPECT_EQ(log.Text(), std::string("Starting lighting thread.\n\tLighting ") + (withFaces ? "3" : "0") +
                              " faces total.\n\tLight data size: 0 bytes\n");
  }
}

// A reporter that keeps the order of what one face reports.
class EventRecorder : public FaceLoopRecorder {
 public:
  // Holds warnings, pauses, marks and shown faces. Calls to the progress bar are left out on
  // purpose: while the loop waits for a worker they depend on timing, and lists from different
  // thread counts could not be compared.
  std::vector<std::string> events;

  Status Line(LineKind kind, const char* text) override {
    // The notes around the loop are skipped here but still passed on to the base recorder.
    if (kind == LineKind::kWarning) events.push_back(std::string("warning ") + text);
    return FaceLoopRecorder::Line(kind, text);
  }
  Status Pause() override {
    events.push_back("pause");
    return FaceLoopRecorder::Pause();
  }
  void MarkFace() override {
    events.push_back("mark");
    FaceLoopRecorder::MarkFace();
  }
  void ShowFace(int32_t face, int32_t brightness, int32_t level) override {
    events.push_back("face " + std::to_string(face));
    FaceLoopRecorder::ShowFace(face, brightness, level);
  }
};

TEST(FaceLoopTest, EachLightWithoutAStyleSlotIsWarnedAboutWithAPauseBeforeTheMark) {
  FaceLoopMap map;
  map.AddVertex(0, 0);
  map.AddVertex(16, 0);
  map.AddFace(0, 2);
  for (int32_t style = 0; style < 6; ++style) map.AddLight(8, 0, 50, 300, 10 + style);
  EventRecorder reporter;
  ASSERT_TRUE(map.Light(reporter).ok());

  const std::string warning = "warning Too many light styles on a face\n";
  EXPECT_EQ(reporter.events, (std::vector<std::string>{warning, "pause", warning, "pause", "mark", "face 0"}));
  // The first four styles keep their light maps, two luxels each.
  EXPECT_EQ(StylesOf(map.bsp->faces[0]), "\x0a\x0b\x0c\x0d");
  EXPECT_EQ(map.bsp->faces[0].lightOffset, 0);
  EXPECT_EQ(map.bsp->lightDataSize(), 8);
}

// The most light data a fixed table of 1 MiB held: 3236 faces of 324 bytes.
constexpr int32_t kFacesTheOldTableHeld = (1 << 20) / 324;

TEST(FaceLoopTest, LightDataGrowsPastTheOldTable) {
  // Faces of 18 x 18 luxels on one shared square, one style each: 324 bytes
  // a face, three faces more than the old table held.
  FaceLoopMap map;
  map.AddVertex(0, 0);
  map.AddVertex(272, 0);
  map.AddVertex(272, 272);
  map.AddVertex(0, 272);
  map.AddFace(0, 4);
  const int32_t faceCount = kFacesTheOldTableHeld + 3;
  while (map.bsp->faceCount < faceCount) map.AddFaceOverEdges(0, 4);
  map.AddLight(136, 136, 100, 300);
  map.MarkLightFieldsUntouched();
  FaceLoopRecorder reporter;

  ASSERT_EQ(map.Light(reporter).message(), "");
  EXPECT_EQ(map.bsp->lightDataSize(), faceCount * 324);
  EXPECT_GT(map.bsp->lightDataSize(), 1 << 20);
  for (int32_t f = 0; f < faceCount; ++f) ASSERT_EQ(map.bsp->faces[f].lightOffset, f * 324) << f;
  const std::string first = LightBytes(*map.bsp, 0, 324);
  EXPECT_NE(first, std::string(324, '\0'));
  EXPECT_EQ(LightBytes(*map.bsp, (faceCount - 1) * 324, 324), first) << "the same square gives the same light";
  EXPECT_EQ(reporter.faces.size(), static_cast<size_t>(faceCount));
}

// What a loop left behind: the events it reported, its outcome, the
// faces' light fields and the light data.
struct LoopOutcome {
  std::vector<std::string> events;
  std::string status;
  std::vector<int32_t> offsets;
  std::vector<std::string> styles;
  std::string lightData;
  int32_t lightDataSize;

  // Compares member by member, so one EXPECT_EQ covers events, status, offsets, styles, bytes and
  // size.
  bool operator==(const LoopOutcome&) const = default;
};

// Faces lit on 1, 2, 3 and 16 threads leave everything as one thread
// leaves it, also when a face in the middle fails and when the light data
// grows past the old table while the threads light: the first failure in
// face order ends the loop, with the warnings and pauses of the faces before
// it and nothing stored after it.
TEST(FaceLoopTest, ThreadsEndWhereOneThreadEnds) {
  enum class Ending { kNone, kBadFace, kPastTheOldTable };
  for (Ending ending : {Ending::kNone, Ending::kBadFace, Ending::kPastTheOldTable}) {
    std::vector<LoopOutcome> outcomes;
    for (int32_t threads : {1, 2, 3, 16}) {
      SCOPED_TRACE(testing::Message() << "ending " << static_cast<int>(ending) << ", " << threads << " threads");
      // 18 x 18 luxels a face over one square with two lights, and a
      // six-style corner (two warnings) as face 1 and every 50th face.
      FaceLoopMap map;
      map.threads = threads;
      map.AddVertex(0, 0);
      map.AddVertex(272, 0);
      map.AddVertex(272, 272);
      map.AddVertex(0, 272);
      map.AddFace(0, 4);
      map.AddVertex(2000, 0);
      map.AddVertex(2016, 0);
      map.AddFace(4, 2);
      const int32_t faceCount = ending == Ending::kPastTheOldTable ? kFacesTheOldTableHeld + 40 : 400;
      while (map.bsp->faceCount < faceCount) map.AddFaceOverEdges(map.bsp->faceCount % 50 == 7 ? 4 : 0, 4);
      for (int32_t f = 0; f < faceCount; ++f) {
        if (f % 50 == 7) map.bsp->faces[f].numEdges = 2;
      }
      if (ending == Ending::kBadFace) map.bsp->faces[250].numEdges = 0;
      map.AddLight(136, 136, 100, 300);
      map.AddLight(60, 200, 80, 200, 3);
      for (int32_t style = 0; style < 6; ++style) map.AddLight(2008, 0, 50, 300, 10 + style);
      map.MarkLightFieldsUntouched();

      EventRecorder reporter;
      Status status = map.Light(reporter);
      LoopOutcome outcome{reporter.events, status.ok() ? "ok" : status.message(), {}, {}, {}, 0};
      for (int32_t f = 0; f < faceCount; ++f) {
        outcome.offsets.push_back(map.bsp->faces[f].lightOffset);
        outcome.styles.push_back(StylesOf(map.bsp->faces[f]));
      }
      outcome.lightData = LightBytes(*map.bsp, 0, map.bsp->lightDataSize());
      outcome.lightDataSize = map.bsp->lightDataSize();
      outcomes.push_back(outcome);
      EXPECT_EQ(outcome, outcomes.front());
    }
    const LoopOutcome& one = outcomes.front();
    switch (ending) {
      case Ending::kNone:
        EXPECT_EQ(one.status, "ok");
        EXPECT_EQ(std::count(one.events.begin(), one.events.end(), "pause"), 2 * 9);
        break;
      case Ending::kBadFace:
        EXPECT_EQ(one.status, "Bad lightmap size");
        EXPECT_EQ(one.events.back(), "face 249");
        EXPECT_EQ(std::count(one.events.begin(), one.events.end(), "pause"), 2 * 6);
        EXPECT_EQ(one.offsets[251], kUntouchedOffset);
        break;
      case Ending::kPastTheOldTable:
        EXPECT_EQ(one.status, "ok");
        EXPECT_GT(one.lightDataSize, 1 << 20);
        break;
    }
  }
}

// Lighting the real maps in-process, in each mode. The largest map takes
// about a minute under the sanitizers in normal mode (and over three in
// -extra, which the smaller maps cover); it runs in its own group, which
// "-HeavyMapLighting*" leaves out.
struct MapMode {
  const char* map;
  const char* mode;  // "normal", "extra" or "fast"
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of MapMode. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const MapMode& mapMode, std::ostream* out) { *out << mapMode.map << " " << mapMode.mode; }

std::string MapModeName(const testing::TestParamInfo<MapMode>& info) {
  std::string name = std::string(info.param.map) + "_" + info.param.mode;
  // Test names may hold just letters, digits and underscores: "brick01.bsp" in normal mode becomes
  // "brick01_bsp_normal".
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

class MapLightingTest : public ::testing::TestWithParam<MapMode> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SHARED_MAP(GetParam().map);
    // "normal" matches neither comparison and leaves both settings off.
    settings_.extraSampling = std::strcmp(GetParam().mode, "extra") == 0;
    settings_.fastScan = std::strcmp(GetParam().mode, "fast") == 0;
  }

  // The whole lighting sequence from a fresh load, as the run does it.
  std::unique_ptr<MapJob> LoadAndLight() {
    auto job = std::make_unique<MapJob>();
    BspData& bsp = *job->bsp;
    PosixDisk disk;
    FaceLoopRecorder reporter;
    Status status = LoadBSPFile(SharedMapPath(GetParam().map), disk, bsp);
    if (status.ok()) status = LoadEntities(bsp, job->entities, reporter);
    if (status.ok()) status = BuildTraceTree(bsp, job->tree, reporter);
    if (status.ok()) {
      const LightSet lights = ClassicLightsOf(job->entities);
      const LightingInputs inputs{bsp, lights, job->tree, settings_, NoInterrupt()};
      status = LightAllFaces(inputs, 1, bsp, reporter, reporter, job->statistics);
    }
    EXPECT_TRUE(status.ok()) << status.message();
    return job;
  }

  LightSettings settings_;
};

// Light-map bytes of a face: its luxel count from the extents, times its styles.
int32_t BlockSize(const BspData& bsp, int32_t faceIndex, int32_t styleCount) {
  // On the heap, as the workspace is large for a stack.
  auto work = std::make_unique<FaceLightWork>();
  // Has to come first: it sets the workspace to this face, and the measuring then works from that.
  PrepareFaceLightWork(bsp, faceIndex, *work);
  EXPECT_TRUE(MeasureFaceExtents(bsp, *work).ok()) << "face " << faceIndex;
  // The span counts steps between luxels, so there is one luxel more each way: spans of 17 and 17
  // with one style give 18 * 18 = 324 bytes.
  return (work->luxelSpan[0] + 1) * (work->luxelSpan[1] + 1) * styleCount;
}

TEST_P(MapLightingTest, EveryBlockInsideTheLumpAlignedAndApartAndRepeatable) {
  auto started = std::chrono::steady_clock::now();
  std::unique_ptr<MapJob> first = LoadAndLight();
  ASSERT_FALSE(HasFailure());
  const BspData& bsp = *first->bsp;
  ASSERT_GT(bsp.faceCount, 0);
  bool hasLights = false;
  for (int32_t e = 0; e < first->entities.count(); ++e) hasLights = hasLights || first->entities[e].lightLevel != 0;

  std::vector<std::pair<int32_t, int32_t>> blocks;  // offset, end
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    const BspFace& face = bsp.faces[f];
    int32_t styleCount = 0;
    while (styleCount < 4 && face.styles[styleCount] != 255) ++styleCount;
    for (int k = styleCount; k < 4; ++k) ASSERT_EQ(face.styles[k], 255) << "face " << f;
    if (face.lightOffset == -1) {
      ASSERT_EQ(styleCount, 0) << "face " << f;
      continue;
    }
    ASSERT_GT(styleCount, 0) << "face " << f;
    ASSERT_EQ(bsp.texInfos[face.texInfo].flags & TEX_SPECIAL, 0) << "face " << f;
    ASSERT_EQ(face.lightOffset % 4, 0) << "face " << f;
    int32_t end = face.lightOffset + BlockSize(bsp, f, styleCount);
    ASSERT_LE(end, bsp.lightDataSize()) << "face " << f;
    blocks.emplace_back(face.lightOffset, end);
  }
  if (!hasLights) {
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(bsp.lightDataSize(), 0);
  } else {
    ASSERT_FALSE(blocks.empty());
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i) ASSERT_GE(blocks[i].first, blocks[i - 1].second) << "block " << i;
    EXPECT_EQ(blocks.back().second, bsp.lightDataSize()) << "the lump ends with the last block";
  }

  std::unique_ptr<MapJob> second = LoadAndLight();
  const BspData& again = *second->bsp;
  ASSERT_EQ(again.lightDataSize(), bsp.lightDataSize());
  EXPECT_EQ(std::memcmp(again.lightData(), bsp.lightData(), static_cast<size_t>(bsp.lightDataSize())), 0)
      << "light data differs between two runs";
  ASSERT_EQ(again.faceCount, bsp.faceCount);
  EXPECT_EQ(std::memcmp(again.faces, bsp.faces, static_cast<size_t>(bsp.faceCount) * sizeof(BspFace)), 0);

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
// Same test body under another prefix, which is what lets a filter leave out the slow map by name.
INSTANTIATE_TEST_SUITE_P(HeavyMapLighting, MapLightingTest, testing::ValuesIn(kHeavyMapModes), MapModeName);

}  // namespace
