// Bounced light under the modern model: how much light each round carries,
// measured on the tables of bounced light before any luxel is cut to
// 0..255, and what it does to whole runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "driver/bounce_stage.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "entities/entity_parser.h"
#include "entities/targets.h"
#include "lighting/bounce_rounds.h"
#include "lighting/face_lightmap.h"
#include "lighting/sky_light.h"
#include "lighting/sky_directions.h"
#include "lighting/trace_tree.h"
#include "program_support.h"
#include "recording_reporter.h"
#include "test_interrupt.h"

namespace {

// A built scene's map, lights and tree, and its tables of bounced light,
// lit round by round on this thread.
struct BounceScene {
  BspDataPtr loaded = NewBspData();
  BspData& bsp = *loaded;
  EntityTable entities;
  RecordingReporter reporter;
  LightSet lights;
  TraceTree tree;
  LightSettings settings;
  BouncedLight bounce;
  std::unique_ptr<FaceLightWork> work{new FaceLightWork};

  explicit BounceScene(const std::string& scene, bool fast = false) {
    const BuiltMap built = BuildSceneMap(scene);
    EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    Load(built.mapPath, fast);
  }
  // A map file as it stands.
  struct FromFile {};
  BounceScene(FromFile, const std::string& path) { Load(path, false); }

  void Load(const std::string& path, bool fast) {
    PosixDisk disk;
    EXPECT_EQ(LoadBSPFile(path, disk, bsp).message(), "");
    EXPECT_TRUE(ReadEntities(bsp, entities, reporter).ok());
    EXPECT_TRUE(LinkTargets(bsp, entities, reporter).ok());
    settings.model = LightModel::kModern;
    settings.fastScan = fast;
    EXPECT_TRUE(BuildLightSet(bsp, entities, settings, reporter, NoInterrupt(), lights).ok());
    EXPECT_TRUE(BuildTraceTree(bsp, tree, reporter).ok());
    EXPECT_TRUE(LayOutBouncedLight(bsp, tree, lights, settings, bounce).ok());
  }

  LightingInputs Inputs() const { return LightingInputs{bsp, lights, tree, settings, NoInterrupt()}; }
  double Reflectance() const { return lights.bounce.reflectance; }

  void Direct() {
    for (int32_t f = 0; f < bsp.faceCount; ++f) ASSERT_TRUE(ReceiveDirectLight(Inputs(), f, *work, bounce).ok());
    EndBounceRound(bounce, Reflectance(), false);
  }
  void Round() {
    for (int32_t f = 0; f < bsp.faceCount; ++f) ASSERT_TRUE(ReceiveBouncedLight(Inputs(), f, *work, bounce).ok());
    EndBounceRound(bounce, Reflectance(), true);
  }

  // The mean of what face f received over its area: each luxel stands for
  // the part of the face nearest to it, half a luxel's at an edge of a face
  // whose edges lie on luxels, as every face of these scenes does.
  double MeanReceived(int32_t f) const {
    const BounceSurface& s = bounce.surfaces[static_cast<size_t>(f)];
    double sum = 0, weights = 0;
    for (int32_t t = 0; t < s.rows; ++t) {
      for (int32_t c = 0; c < s.columns; ++c) {
        const double w = ((c == 0 || c == s.columns - 1) && s.columns > 1 ? 0.5 : 1.0) *
                         ((t == 0 || t == s.rows - 1) && s.rows > 1 ? 0.5 : 1.0);
        sum += w * bounce.received[static_cast<size_t>(s.firstLuxel + t * s.columns + c)];
        weights += w;
      }
    }
    return sum / weights;
  }

  // What all faces received, each face's mean times its area.
  double TotalReceived() const {
    double total = 0;
    for (int32_t f = 0; f < bsp.faceCount; ++f) {
      if (bounce.surfaces[static_cast<size_t>(f)].firstLuxel >= 0) total += MeanReceived(f) * bounce.surfaces[static_cast<size_t>(f)].area;
    }
    return total;
  }

  // The faces on the plane axis = coordinate that look toward +axis (front)
  // or -axis, within the box low..high.
  std::vector<int32_t> FacesOn(int axis, double coordinate, bool front, const std::array<double, 3>& low,
                               const std::array<double, 3>& high) const {
    std::vector<int32_t> faces;
    for (int32_t f = 0; f < bsp.faceCount; ++f) {
      const BspPlane& plane = bsp.planes[bsp.faces[f].planeIndex];
      if (plane.type != axis || plane.dist != coordinate || (bsp.faces[f].side == 0) != front) continue;
      bool inside = true;
      for (const auto& p : FaceVertices(bsp, f)) {
        for (int k = 0; k < 3; ++k) inside = inside && p[k] >= low[k] && p[k] <= high[k];
      }
      if (inside) faces.push_back(f);
    }
    return faces;
  }

  // What the luxel nearest the point received, on the face of the plane
  // axis = coordinate that looks toward +axis (front) or -axis.
  double ReceivedAt(int axis, double coordinate, bool front, const std::array<double, 3>& point) const {
    const int32_t f = FaceHolding(bsp, axis, coordinate, front, point);
    EXPECT_GE(f, 0);
    if (f < 0) return -1;
    const BounceSurface& s = bounce.surfaces[static_cast<size_t>(f)];
    const int32_t c = static_cast<int32_t>(std::lround(TextureCoordinate(bsp, f, 0, point) / 16)) - s.luxelOrigin[0];
    const int32_t t = static_cast<int32_t>(std::lround(TextureCoordinate(bsp, f, 1, point) / 16)) - s.luxelOrigin[1];
    EXPECT_TRUE(c >= 0 && c < s.columns && t >= 0 && t < s.rows);
    return bounce.received[static_cast<size_t>(s.firstLuxel + t * s.columns + c)];
  }

  // The area-weighted mean of what the faces received.
  double MeanReceivedOver(const std::vector<int32_t>& faces) const {
    double sum = 0, area = 0;
    for (int32_t f : faces) {
      sum += MeanReceived(f) * bounce.surfaces[static_cast<size_t>(f)].area;
      area += bounce.surfaces[static_cast<size_t>(f)].area;
    }
    return sum / area;
  }
};

// In a closed room every line from a face ends on another face, so all the
// light that the faces reflect arrives somewhere: round k brings the
// reflectance to the k-th power times what the direct light brought.
TEST(BounceTest, AClosedRoomReceivesInEachRoundTheReflectanceTimesTheRoundBefore) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "-fast" : "with line tests");
    BounceScene room("world 0 0 0 256 256 256 _bounce 2\nlight 96 160 128 300\n", fast);
    ASSERT_EQ(room.lights.bounce.rounds, 2);
    const double rho = room.Reflectance();
    room.Direct();
    const double direct = room.TotalReceived();
    ASSERT_GT(direct, 0);
    room.Round();
    const double first = room.TotalReceived();
    EXPECT_NEAR(first / (rho * direct), 1.0, 0.03);
    room.Round();
    const double second = room.TotalReceived();
    EXPECT_NEAR(second / (rho * rho * direct), 1.0, 0.03);
  }
}

// Two squares of side a facing each other at distance a: the form factor
// between them is 0.1998, so the dark one receives that share of what the
// lit one sends out.
TEST(BounceTest, TwoFacingSquaresExchangeTheirFormFactor) {
  BounceScene pair(
      "world 0 0 0 1024 1024 1024 _bounce 1\n"
      "box 448 448 256 576 576 272\n"
      "box 448 448 400 576 576 416\n");
  const std::vector<int32_t> lit = pair.FacesOn(2, 272, true, {448, 448, 272}, {576, 576, 272});
  const std::vector<int32_t> dark = pair.FacesOn(2, 400, false, {448, 448, 400}, {576, 576, 400});
  ASSERT_FALSE(lit.empty());
  ASSERT_FALSE(dark.empty());
  const double evenly = 100;
  const double rho = pair.Reflectance();
  std::fill(pair.bounce.reflected.begin(), pair.bounce.reflected.end(), 0.0f);
  for (int32_t f : lit) {
    const BounceSurface& s = pair.bounce.surfaces[static_cast<size_t>(f)];
    std::fill_n(pair.bounce.reflected.begin() + s.firstLuxel, s.columns * s.rows, static_cast<float>(rho * evenly));
  }
  for (int32_t f : dark) ASSERT_TRUE(ReceiveBouncedLight(pair.Inputs(), f, *pair.work, pair.bounce).ok());
  EXPECT_NEAR(pair.MeanReceivedOver(dark) / (rho * 0.1998 * evenly), 1.0, 0.05);
}

// A brush entity's faces are not in the world's tree, yet they reflect, and
// they hide what lies behind them.
TEST(BounceTest, ABrushModelReflectsAndHidesWhatLiesBehindIt) {
  const char kRoom[] = "world 0 0 0 512 512 256 _bounce 1\n";
  BounceScene slab(std::string(kRoom) + "brush func_wall\nbox 192 192 96 320 320 112\nend\n");
  BounceScene open(kRoom);
  // Every face on the plane z = height that looks down sends out 100, the
  // rest nothing; then every face receives.
  const auto reflecting = [](BounceScene& room, double height) {
    std::fill(room.bounce.reflected.begin(), room.bounce.reflected.end(), 0.0f);
    for (int32_t f : room.FacesOn(2, height, false, {0, 0, height}, {512, 512, height})) {
      const BounceSurface& s = room.bounce.surfaces[static_cast<size_t>(f)];
      std::fill_n(room.bounce.reflected.begin() + s.firstLuxel, s.columns * s.rows, 100.0f);
    }
    for (int32_t f = 0; f < room.bsp.faceCount; ++f) {
      ASSERT_TRUE(ReceiveBouncedLight(room.Inputs(), f, *room.work, room.bounce).ok());
    }
  };
  const std::array<double, 3> below{256, 256, 0};  // the floor right under the slab
  const std::array<double, 3> aside{48, 48, 0};

  reflecting(slab, 96);
  const double fromSlab = slab.ReceivedAt(2, 0, true, below);
  EXPECT_GT(fromSlab, 20);
  EXPECT_LT(slab.ReceivedAt(2, 0, true, aside), fromSlab / 4);

  reflecting(slab, 256);
  reflecting(open, 256);
  EXPECT_LT(slab.ReceivedAt(2, 0, true, below), 0.8 * open.ReceivedAt(2, 0, true, below));
  EXPECT_EQ(slab.ReceivedAt(2, 0, true, aside), open.ReceivedAt(2, 0, true, aside));
}

// A brush model built around the origin and placed by its entity's "origin"
// reflects where it stands, each part of it what its own luxels send: the
// floor beneath receives what it receives from the same slab built there.
TEST(BounceTest, APlacedModelReflectsWhereItStands) {
  const char kRoom[] = "world 0 0 0 512 512 256 _bounce 1\n";
  BounceScene placed(std::string(kRoom) + "brush func_rotating origin \"256 256 96\"\nbox -128 -64 -8 128 64 8\nend\n");
  BounceScene inPlace(std::string(kRoom) + "brush func_rotating\nbox 128 192 88 384 320 104\nend\n");
  // The slab's underside sends out more toward +x, luxel by luxel.
  const auto reflecting = [](BounceScene& room) {
    std::fill(room.bounce.reflected.begin(), room.bounce.reflected.end(), 0.0f);
    const BspModel& slab = room.bsp.models[1];
    for (int32_t f = slab.firstFace; f < slab.firstFace + slab.numFaces; ++f) {
      if (FaceNormal(room.bsp, f)[2] > -0.5) continue;
      const BounceSurface& s = room.bounce.surfaces[static_cast<size_t>(f)];
      for (int32_t t = 0; t < s.rows; ++t) {
        for (int32_t c = 0; c < s.columns; ++c) {
          room.bounce.reflected[static_cast<size_t>(s.firstLuxel + t * s.columns + c)] =
              static_cast<float>(10 * c + 5);
        }
      }
    }
    for (int32_t f = 0; f < room.bsp.faceCount; ++f) {
      ASSERT_TRUE(ReceiveBouncedLight(room.Inputs(), f, *room.work, room.bounce).ok());
    }
  };
  reflecting(placed);
  reflecting(inPlace);
  for (const std::array<double, 3>& point : {std::array<double, 3>{160, 256, 0}, std::array<double, 3>{256, 256, 0},
                                             std::array<double, 3>{352, 256, 0}, std::array<double, 3>{48, 48, 0}}) {
    SCOPED_TRACE(testing::Message() << point[0] << " " << point[1]);
    const double expected = inPlace.ReceivedAt(2, 0, true, point);
    EXPECT_NEAR(placed.ReceivedAt(2, 0, true, point), expected, 0.01 * expected + 1e-9);
  }
  EXPECT_GT(inPlace.ReceivedAt(2, 0, true, {352, 256, 0}), 1.5 * inPlace.ReceivedAt(2, 0, true, {160, 256, 0}));
}

// A wall from floor to ceiling and side to side parts the room in two: no
// line passes it, so the dark half gets nothing at all, while the lit half
// gets its bounced light.
TEST(BounceTest, ASealedRoomBesideALitOneGetsNothing) {
  BounceScene rooms("world 0 0 0 512 256 256 _bounce 2\nbox 240 0 0 272 256 256\nlight 96 128 128 300\n");
  rooms.Direct();
  rooms.Round();
  rooms.Round();
  int32_t darkFaces = 0;
  double litHalf = 0;
  for (int32_t f = 0; f < rooms.bsp.faceCount; ++f) {
    const BounceSurface& s = rooms.bounce.surfaces[static_cast<size_t>(f)];
    if (s.firstLuxel < 0) continue;
    const std::array<double, 3> centre = FaceCentre(rooms.bsp, f);
    const float* total = rooms.bounce.TotalOf(f);
    if (centre[0] > 272) {
      darkFaces += 1;
      for (int32_t i = 0; i < s.columns * s.rows; ++i) ASSERT_EQ(total[i], 0.0f) << "face " << f;
    } else if (centre[0] < 240) {
      litHalf = std::max(litHalf, static_cast<double>(*std::max_element(total, total + s.columns * s.rows)));
    }
  }
  EXPECT_GE(darkFaces, 5);
  EXPECT_GT(litHalf, 5);
}

// The rounds as a run does them: on any number of threads the same light to
// the bit, the bar moving across every round, and a Ctrl+C seen at the bar
// ends them.
TEST(BounceTest, TheRoundsOnThreadsMoveTheBarAndStopAtAnInterrupt) {
  BounceScene rooms("world 0 0 0 512 256 256 _bounce 3\nbox 240 0 0 272 256 200\nlight 96 128 128 300\n");
  std::vector<float> single;
  for (int32_t threads : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    BouncedLight bounce;
    RecordingReporter reporter;
    ASSERT_TRUE(BounceLight(rooms.Inputs(), threads, bounce, reporter).ok());
    if (threads == 1) single = bounce.total;
    EXPECT_TRUE(bounce.total == single);
    ASSERT_GE(reporter.progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(reporter.progress.begin(), reporter.progress.end()));
    EXPECT_GE(std::set<int32_t>(reporter.progress.begin(), reporter.progress.end()).size(), 4u);
    EXPECT_EQ(reporter.progress.back(), 256);
    ASSERT_EQ(reporter.lines.size(), 1u);
    EXPECT_EQ(reporter.lines[0].text, "Bouncing light: 3 rounds.");
  }
  EXPECT_GT(*std::max_element(single.begin(), single.end()), 1.0f);

  RecordingReporter interrupted;
  interrupted.interruptAfter = 6;
  BouncedLight bounce;
  EXPECT_TRUE(BounceLight(rooms.Inputs(), 7, bounce, interrupted).interrupted());
  EXPECT_LT(interrupted.progress.back(), 256);
}

// The lines each face keeps in the first round of bounced light bring the
// later rounds exactly what following them again brings, whatever the room
// to keep them: none, some faces' (the first in the file), all; on one
// thread and several. The scene has colour, dirt and a brush model standing
// where its origin puts it, the cases where a kept line must find the right
// luxels of the right channel.
TEST(BounceTest, KeptLinesBringWhatFollowingThemAgainBrings) {
  BounceScene rooms(
      "world 0 0 0 512 256 256 _bounce 3 _dirt 1\nbox 240 0 0 272 256 200\n"
      "light 96 128 128 300 _color \"255 128 0\"\nlight 400 128 64 200\n"
      "brush func_rotating origin \"128 64 96\"\nbox -32 -32 -8 32 32 8\nend\n");
  ASSERT_EQ(rooms.bounce.channelCount, kColourChannels);
  int64_t allLines = 0;
  for (const BounceSurface& s : rooms.bounce.surfaces) {
    if (s.firstLuxel >= 0) allLines += int64_t{s.columns} * s.rows * (kBounceDirections / 4);
  }
  const int64_t lineBytes = static_cast<int64_t>(sizeof(KeptLine));
  std::vector<float> reference;
  for (const int64_t budget : {int64_t{0}, allLines * lineBytes / 2, allLines * lineBytes}) {
    for (const int32_t threads : {1, 3}) {
      SCOPED_TRACE(testing::Message() << budget << " bytes of kept lines, " << threads << " threads");
      LightingInputs inputs = rooms.Inputs();
      inputs.reference.keptLineBudget = budget;
      BouncedLight bounce;
      RecordingReporter reporter;
      ASSERT_TRUE(BounceLight(inputs, threads, bounce, reporter).ok());
      int32_t keeping = 0, following = 0;
      for (const BounceSurface& s : bounce.surfaces) {
        if (s.firstLuxel >= 0) (s.firstKeptLine >= 0 ? keeping : following) += 1;
      }
      EXPECT_LE(bounce.KeptLineBytes(), budget);
      if (budget == 0) {
        EXPECT_EQ(keeping, 0);
        reference = bounce.total;
      } else if (budget < allLines * lineBytes) {
        EXPECT_GT(keeping, 0);
        EXPECT_GT(following, 0);
      } else {
        EXPECT_EQ(following, 0);
        EXPECT_EQ(bounce.KeptLineBytes(), allLines * lineBytes);
      }
      EXPECT_TRUE(bounce.total == reference) << "the light differs from following every line in every round";
    }
  }
  EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 1.0f);
}

// Only a later round reads the kept lines: one round keeps none, and pays
// no memory for them; two keep them all.
TEST(BounceTest, LinesAreKeptOnlyForARoundAfterTheFirst) {
  for (const int32_t rounds : {1, 2}) {
    SCOPED_TRACE(testing::Message() << rounds << " rounds");
    BounceScene rooms("world 0 0 0 512 256 256 _bounce " + std::to_string(rounds) + "\nlight 96 128 128 300\n");
    BouncedLight bounce;
    RecordingReporter reporter;
    ASSERT_TRUE(BounceLight(rooms.Inputs(), 1, bounce, reporter).ok());
    if (rounds == 1) {
      EXPECT_EQ(bounce.KeptLineBytes(), 0);
    } else {
      EXPECT_GT(bounce.KeptLineBytes(), 0);
    }
  }
}

// Where each line from the sample points of every step-th face (all the
// directions of its half space) stops, found both ways: the world's face
// there from the list of the node the walk stopped on and from the cubes,
// the nearer model face through each model's tree and one polygon at a
// time.
struct StopsCompared {
  int64_t worldStops = 0;     // lines that stop in solid
  int64_t onListedNodes = 0;  // of them, those whose node keeps a list
  int64_t worldFaces = 0;     // of them, those that find a face
  int64_t modelFaces = 0;     // lines that meet a model face
  int64_t differing = 0;
};

StopsCompared CompareStopFinders(const BounceScene& scene, int32_t step, bool extra) {
  StopsCompared compared;
  LightSettings settings = scene.settings;
  settings.extraSampling = extra;
  const LightingInputs inputs{scene.bsp, scene.lights, scene.tree, settings, NoInterrupt()};
  const FaceLocator& locator = scene.bounce.locator;
  std::unique_ptr<FaceLightWork> work(new FaceLightWork);
  for (int32_t f = 0; f < scene.bsp.faceCount; f += step) {
    if (scene.bounce.surfaces[static_cast<size_t>(f)].firstLuxel < 0) continue;
    int32_t placed = 0;
    EXPECT_TRUE(PlaceFaceSamplePoints(inputs, f, *work, &placed, false).ok());
    Vec3 directions[kBounceDirections];
    HemisphereAbout(work->planeNormal, directions);
    for (int32_t i = 0; i < work->pointCount; ++i) {
      const Vec3& point = work->samplePoints[i];
      for (const Vec3& direction : directions) {
        Vec3 far, hit;
        Vec3AddScaled(point, kSkyReach, direction, far);
        int32_t crossed = kNoCrossing;
        const SegmentEnd end = FirstStop(scene.tree, point, far, &hit, &crossed);
        double reach = end == SegmentEnd::kOpen ? kSkyReach : PointDistance(point, hit);
        std::string differs;
        if (end == SegmentEnd::kSolid) {
          const int32_t listed = locator.FaceAt(hit, direction, crossed);
          const int32_t searched = locator.FaceAt(hit, direction, kNoCrossing);
          compared.worldStops += 1;
          compared.onListedNodes += locator.KeepsFacesOn(crossed);
          compared.worldFaces += searched >= 0;
          if (listed != searched) differs = "world face " + std::to_string(listed) + " " + std::to_string(searched);
        }
        double oneByOneReach = reach;
        Vec3 meeting{0, 0, 0}, oneByOneMeeting{0, 0, 0};
        const int32_t model = locator.FirstModelFace(point, direction, &reach, &meeting);
        const int32_t oneByOne = locator.FirstModelFace(point, direction, &oneByOneReach, &oneByOneMeeting, true);
        compared.modelFaces += oneByOne >= 0;
        if (model != oneByOne || reach != oneByOneReach || meeting.x != oneByOneMeeting.x ||
            meeting.y != oneByOneMeeting.y || meeting.z != oneByOneMeeting.z) {
          differs += " model face " + std::to_string(model) + " " + std::to_string(oneByOne);
        }
        if (!differs.empty() && ++compared.differing <= 5) {
          ADD_FAILURE() << "face " << f << " point " << i << ": " << differs << " (shortcut, search)";
        }
      }
    }
  }
  return compared;
}

// The shortcuts to the face where a bounced line stops find, line for line,
// the face and the point that the searches find: on real maps, one of
// them with a model of hundreds of faces that many lines cross, and on a
// built scene with models of many faces beside and in front of a thin wall
// that many lines stop on; and the rounds light the scene the same either
// way.
TEST(BounceTest, TheShortcutsToWhereALineStopsFindWhatTheSearchesFind) {
  struct Case {
    const char* map;
    int32_t step;
  };
  for (const Case& c : {Case{"pd_change_dest_unlit.bsp", 31}, Case{"pd_start.bsp", 13}, Case{"pd_lightning.bsp", 7},
                        Case{"prefab_shadows.bsp", 2}}) {
    if (!SharedMapExists(c.map)) continue;
    SCOPED_TRACE(c.map);
    const BounceScene map(BounceScene::FromFile{}, SharedMapPath(c.map));
    for (const bool extra : {false, true}) {
      const StopsCompared compared = CompareStopFinders(map, extra ? 3 * c.step : c.step, extra);
      EXPECT_EQ(compared.differing, 0);
      // Most stops read a node's list, and most find a face.
      EXPECT_GT(compared.onListedNodes, compared.worldStops / 2);
      EXPECT_GT(compared.worldFaces, compared.worldStops / 2);
    }
  }
  // Two models of many faces: a column of stacked boxes before the wall, and
  // a ring of boxes placed by its origin.
  std::string scene =
      "world 0 0 0 512 256 256 _bounce 2 _dirt 1\nbox 240 0 0 248 256 200\nlight 96 128 128 300\n"
      "light 400 128 64 200\nbrush func_wall\n";
  for (int k = 0; k < 8; ++k) {
    scene += "box 200 " + std::to_string(40 + 20 * k) + " " + std::to_string(16 + 24 * k) + " 232 " +
             std::to_string(56 + 20 * k) + " " + std::to_string(32 + 24 * k) + "\n";
  }
  scene += "end\nbrush func_rotating origin \"380 128 96\"\n";
  for (int k = 0; k < 6; ++k) {
    scene += "box " + std::to_string(-60 + 20 * k) + " -40 " + std::to_string(-30 + 10 * k) + " " +
             std::to_string(-44 + 20 * k) + " 40 " + std::to_string(-22 + 10 * k) + "\n";
  }
  scene += "end\n";
  BounceScene built(scene);
  const StopsCompared compared = CompareStopFinders(built, 1, false);
  EXPECT_EQ(compared.differing, 0);
  EXPECT_GT(compared.onListedNodes, compared.worldStops / 2);
  EXPECT_GT(compared.worldFaces, compared.worldStops * 9 / 10);
  EXPECT_GT(compared.modelFaces, compared.worldStops / 20);

  std::vector<float> lit[2];
  for (const bool searched : {false, true}) {
    LightingInputs inputs = built.Inputs();
    inputs.reference.searchedLineStops = searched;
    BouncedLight bounce;
    RecordingReporter reporter;
    ASSERT_TRUE(BounceLight(inputs, 1, bounce, reporter).ok());
    lit[searched] = bounce.total;
  }
  EXPECT_TRUE(lit[0] == lit[1]) << "the rounds differ from those that search";
  EXPECT_GT(*std::max_element(lit[0].begin(), lit[0].end()), 1.0f);
}

// A face whose light map could not be stored fails the face loop whatever
// the rounds bring, so the rounds fail on it before the first of them, with
// the face loop's message, and take no time.
TEST(BounceTest, AFaceThatCannotBeLitEndsTheRunBeforeTheRounds) {
  BounceScene rooms("world 0 0 0 512 256 256 _bounce 8\nlight 96 128 128 300\n");
  // A texture 1/64 of its usual size: its faces span far more luxels than
  // a light map may hold.
  BspTexInfo& tex = rooms.bsp.texInfos[rooms.bsp.faces[0].texInfo];
  for (int axis = 0; axis < 2; ++axis) {
    for (int k = 0; k < 3; ++k) tex.vecs[axis][k] *= 64;
  }
  LightingInputs inputs = rooms.Inputs();
  auto lightmap = std::make_unique<FaceLightmap>();
  const std::string faceLoopMessage = BuildFaceLightmap(inputs, 0, *rooms.work, *lightmap).message();
  ASSERT_EQ(faceLoopMessage, "Bad surface extents");
  BouncedLight bounce;
  RecordingReporter reporter;
  EXPECT_EQ(BounceLight(inputs, 1, bounce, reporter).message(), faceLoopMessage);
  EXPECT_TRUE(reporter.progress.empty()) << "a round of bounced light began";
}

// Two rooms joined by a doorway, the light in one of them.
const char kDoorway[] =
    "world 0 0 0 512 256 256 %s\n"
    "box 240 0 0 272 96 256\n"
    "box 240 160 0 272 256 256\n"
    "box 240 96 160 272 160 256\n"
    "light 200 128 96 500\n";

std::string DoorwayScene(const std::string& worldKeys) {
  char text[512];
  std::snprintf(text, sizeof text, kDoorway, worldKeys.c_str());
  return text;
}

struct LitRun {
  BuiltMap built;
  BspDataPtr loaded = NewBspData();
  BspData& map = *loaded;
  explicit LitRun(const std::string& scene) {
    built = BuildSceneMap(scene);
    EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    const ProgramResult run = RunLumo({"-modern", built.mapPath}, "", {"LUMO_PAUSE=0"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    PosixDisk disk;
    EXPECT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
  }
  // The steady luxel nearest the point on the face on plane axis =
  // coordinate facing the given way; 0 for a face without light data.
  int At(int axis, double coordinate, bool front, const std::array<double, 3>& point) const {
    const int face = FaceHolding(map, axis, coordinate, front, point);
    EXPECT_GE(face, 0);
    if (face < 0 || map.faces[face].lightOffset < 0) return 0;
    EXPECT_EQ(map.faces[face].styles[0], 0);
    return std::max(LuxelAt(map, face, point), 0);
  }
};

// The back of the parting wall, beside the doorway, faces away from the
// light: only light reflected from the lit floor and walls beyond the
// doorway reaches it.
TEST(BounceTest, ARoomLitThroughADoorwayGetsLightOnTheWallTheLightCannotSee) {
  LitRun direct(DoorwayScene(""));
  LitRun bounced(DoorwayScene("_bounce 1"));
  const std::array<double, 3> hidden{272, 48, 96};
  const std::array<double, 3> floor{24, 24, 0};
  EXPECT_EQ(direct.At(0, 272, true, hidden), 0);
  EXPECT_GE(bounced.At(0, 272, true, hidden), 3);
  // Where the direct light falls it stays, with the bounced light on top.
  EXPECT_GT(bounced.At(2, 0, true, floor), direct.At(2, 0, true, floor));
}

// Bounced light carries colour: a face reflects each channel of what it
// receives alike. Under a red light alone the red channel bounces exactly
// as the one channel of the same room under a white light, and green and
// blue stay dark.
TEST(BounceTest, EachChannelBouncesAsTheGreyWould) {
  const std::string room = "world 0 0 0 512 256 256 _bounce 2\nbox 240 0 0 272 256 200\n";
  BounceScene white(room + "light 96 128 128 300\n");
  BounceScene red(room + "light 96 128 128 300 _color \"255 0 0\"\n");
  ASSERT_EQ(white.bounce.channelCount, 1);
  ASSERT_EQ(red.bounce.channelCount, kColourChannels);
  for (BounceScene* scene : {&white, &red}) {
    scene->Direct();
    scene->Round();
    scene->Round();
  }
  const size_t luxels = white.bounce.total.size();
  ASSERT_EQ(red.bounce.total.size(), luxels * kColourChannels);
  EXPECT_TRUE(std::equal(white.bounce.total.begin(), white.bounce.total.end(), red.bounce.total.begin()));
  EXPECT_GT(*std::max_element(white.bounce.total.begin(), white.bounce.total.end()), 5.0f);
  EXPECT_TRUE(std::all_of(red.bounce.total.begin() + static_cast<std::ptrdiff_t>(luxels), red.bounce.total.end(),
                          [](float v) { return v == 0; }));
}

// A wall lit red sends red light onto a white wall beside it: the bounced
// light there is red, while a wall lit white sends white.
TEST(BounceTest, ARedWallSendsRedLight) {
  // A light close to the west wall lights it far more than the rest.
  const std::string room = "world 0 0 0 512 256 256 _bounce 1\n";
  BounceScene scene(room + "light 8 128 128 200 _color \"255 0 0\" delay 2\nlight 256 128 250 100 _color \"0 0 255\"\n");
  scene.Direct();
  scene.Round();
  const int32_t east = FaceHolding(scene.bsp, 0, 512, false, {512, 128, 128});
  ASSERT_GE(east, 0);
  const BounceSurface& s = scene.bounce.surfaces[static_cast<size_t>(east)];
  const int32_t middle = (s.rows / 2) * s.columns + s.columns / 2;
  const float r = scene.bounce.TotalOf(east, 0)[middle];
  const float g = scene.bounce.TotalOf(east, 1)[middle];
  const float b = scene.bounce.TotalOf(east, 2)[middle];
  EXPECT_GT(r, 1.0f);
  EXPECT_GT(r, 2 * b) << "the red wall sends more than the blue ceiling light";
  EXPECT_EQ(g, 0.0f);
}

// No light is held to 2 x L any longer where it falls off inversely, but a
// distance below 1 counts as 1: one light gives a point at most L x 8192,
// and no table of bounced light holds more, however near a wall it stands.
TEST(BounceTest, AnUnheldLightStaysWithinItsBound) {
  const double level = 300;
  BounceScene scene("world 0 0 0 512 256 256 _bounce 3\nlight 0.25 128 128 300 delay 2\n");
  scene.Direct();
  const float brightest = *std::max_element(scene.bounce.received.begin(), scene.bounce.received.end());
  EXPECT_GT(brightest, 2 * level) << "near the wall the light is above 2 x L";
  for (int round = 0; round < 3; ++round) scene.Round();
  const double bound = level * 8192;
  for (const std::vector<float>* table : {&scene.bounce.received, &scene.bounce.reflected, &scene.bounce.total}) {
    EXPECT_LE(*std::max_element(table->begin(), table->end()), bound);
  }
  EXPECT_LE(brightest, bound);
}

// A glowing face's own brightness is not light it receives: the first
// round keeps what reaches it (nothing here), though its light map shows
// the glow.
TEST(BounceTest, TheGlowOfAGlowingFaceIsNotReflected) {
  BounceScene scene(
      "world 0 0 0 512 256 256 _bounce 1\nbox 192 64 0 320 192 16 texture glow\nlight 256 128 200 150 _surface glow\n");
  scene.Direct();
  const int32_t top = FaceHolding(scene.bsp, 2, 16, true, {256, 128, 16});
  ASSERT_GE(top, 0);
  const BounceSurface& s = scene.bounce.surfaces[static_cast<size_t>(top)];
  const float* received = scene.bounce.received.data() + s.firstLuxel;
  EXPECT_EQ(*std::max_element(received, received + s.columns * s.rows), 0.0f);
  scene.Round();
  auto lightmap = std::make_unique<FaceLightmap>();
  LightingInputs inputs = scene.Inputs();
  inputs.bounce = &scene.bounce;
  ASSERT_TRUE(BuildFaceLightmap(inputs, top, *scene.work, *lightmap).ok());
  ASSERT_EQ(lightmap->mapCount, 1);
  for (int32_t i = 0; i < lightmap->byteCount(); ++i) EXPECT_GE(lightmap->bytes[i], 150) << i;
}

// Light data and the faces' light fields of a lit map: what the lighting
// wrote, without the entity text that carries the keys.
std::string LightOf(const BspData& map) {
  std::string bytes(reinterpret_cast<const char*>(map.lightData()), static_cast<size_t>(map.lightDataSize()));
  for (int32_t f = 0; f < map.faceCount; ++f) {
    bytes.append(reinterpret_cast<const char*>(map.faces[f].styles), sizeof map.faces[f].styles);
    bytes.append(reinterpret_cast<const char*>(&map.faces[f].lightOffset), sizeof map.faces[f].lightOffset);
  }
  return bytes;
}

TEST(BounceTest, NoRoundsLightTheMapAsWithoutTheKey) {
  LitRun without(DoorwayScene(""));
  for (const char* keys : {"_bounce 0", "_bounce 0.7", "_bounce 2 _bouncescale 0"}) {
    SCOPED_TRACE(keys);
    LitRun none(DoorwayScene(keys));
    EXPECT_EQ(LightOf(none.map), LightOf(without.map));
  }
}

}  // namespace
