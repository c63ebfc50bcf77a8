// Light that cannot be what the map maker meant is named in a note once the
// faces are lit: a light inside solid, a map that no light reaches, keys of
// today's maps that the classic model ignores. A run that warned or noted
// anything ends with one line on standard error that counts them and names
// the log. None of it changes the map.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "driver/run.h"
#include "faulty_disk.h"
#include "program_support.h"
#include "warning_scene.h"

namespace {

// The lines of the log from "Light data size" to the footer's line before.
std::string LogAfterTheLighting(const std::string& log) {
  const size_t from = log.find("\tLight data size");
  const size_t to = log.find("\tAverage light level");
  if (from == std::string::npos || to == std::string::npos) return "(no lighting in the log)\n" + log;
  return log.substr(from, to - from);
}

// The light the map holds: its lighting lump and every face's light fields.
std::string LightOf(const std::string& mapPath) {
  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  EXPECT_TRUE(LoadBSPFile(mapPath, disk, *bsp).ok()) << mapPath;
  std::string light(reinterpret_cast<const char*>(bsp->lightData()), static_cast<size_t>(bsp->lightDataSize()));
  for (int32_t f = 0; f < bsp->faceCount; ++f) {
    light.append(reinterpret_cast<const char*>(bsp->faces[f].styles), sizeof bsp->faces[f].styles);
    light.append(reinterpret_cast<const char*>(&bsp->faces[f].lightOffset), sizeof bsp->faces[f].lightOffset);
  }
  return light;
}

const char kRoomWithABox[] =
    "world 0 0 0 256 256 256\n"
    "box 100 100 0 150 150 60\n";

const char kUnreadKeysScene[] =
    "world 0 0 0 256 256 256 _surflightscale 2 _wateralpha 0.5 _tb_def builtin _generator x\n"
    "light 64 64 64 200 _attenuation 1\n"
    "light 70 64 64 200 _attenuation 1 _deviance 4\n"
    "light 76 64 64 200 _attenuation 1\n"
    "light 82 64 64 200 _attenuation 1\n"
    "light 88 64 64 200 _attenuation 1\n"
    "light 94 64 64 200 _attenuation 1\n"
    "light 100 64 64 200 _attenuation 1 _tb_group 3\n"
    "light 120 200 64 100 _surface nosuch wait 2\n"
    "entity info_null 8 8 8 _attenuation 1 _shadow 1\n"
    "brush func_wall _shadow 1\nbox 10 10 10 20 20 20\nend\n";

const std::string kUnreadKeysNotes =
    "Keys lumo does not read: \"_surflightscale\" (entity 0); their light may differ from what the map was made "
    "for\n"
    "Keys lumo does not read: \"_attenuation\" (entities 1, 2, 3, 4, 5 and 2 more); their light may differ from "
    "what the map was made for\n"
    "Keys lumo does not read: \"_deviance\" (entity 2); their light may differ from what the map was made for\n"
    "Keys lumo does not read: \"wait\" (entity 8); their light may differ from what the map was made for\n"
    "Keys lumo does not read: \"_shadow\" (entity 10); their light may differ from what the map was made for\n";

TEST(MapNotesTest, NotesSayWhereTheLightWentWrong) {
  struct Case {
    const char* what;
    std::string scene;
    std::vector<std::string> options;
    std::string notes;  // the lines between the light data's size and the switchable styles
    std::string summary;
  } const cases[] = {
      {"a light inside a solid box", std::string(kRoomWithABox) + "light 120 120 30 300\nlight 64 64 64 200\n", {},
       "Entity 1 (light) at (120 120 30) is inside solid: it lights nothing without -fast\n", "lumo: 1 note; see scene.log\n"},
      {"the same with -fast, which lights through it",
       std::string(kRoomWithABox) + "light 120 120 30 300\nlight 64 64 64 200\n", {"-fast"},
       "Entity 1 (light) at (120 120 30) is inside solid: it lights nothing without -fast\n", "lumo: 1 note; see scene.log\n"},
      {"no lights", kRoomWithABox, {}, "No face received light: the map is dark\n",
       "lumo: 1 note: the map is dark; see scene.log\n"},
      {"only a light inside solid", std::string(kRoomWithABox) + "light 120 120 30 300\n", {},
       "Entity 1 (light) at (120 120 30) is inside solid: it lights nothing without -fast\n"
       "No face received light: the map is dark\n",
       "lumo: 2 notes: the map is dark; see scene.log\n"},
      // The maze of the world's minimum light alone: dark in the classic model.
      {"keys only -modern reads",
       "world 0 0 0 256 256 256 _minlight 40 _sunlight 200\n"
       "light 64 64 64 200 _color \"255 0 0\" delay 1\n"
       "light 192 64 64 200 _color \"0 255 0\"\n"
       "entity trigger_relay 32 32 32 wait 2\n"
       "brush func_wall _minlight 20\nbox 10 10 10 20 20 20\nend\n",
       {},
       "Keys that only -modern reads: \"_minlight\", \"_sunlight\", \"delay\", \"_color\"; light with -modern to use "
       "them\n",
       "lumo: 1 note: 4 keys only -modern reads; see scene.log\n"},
      {"the same under -modern, which reads them",
       "world 0 0 0 256 256 256 _minlight 40\nlight 64 64 64 200 _color \"255 0 0\" delay 1\n", {"-modern"}, "", ""},
      {"a world lit by its minimum under -modern", "world 0 0 0 256 256 256 _minlight 40\n", {"-modern"}, "", ""},
      // Keys nobody reads, each named once with its first five entities;
      // those of the editor and the engine, and those of other entities,
      // are no concern of the light.
      {"keys lumo does not read", std::string(kUnreadKeysScene), {},
       "Keys that only -modern reads: \"_surface\"; light with -modern to use them\n" + kUnreadKeysNotes,
       "lumo: 6 notes: 1 key only -modern reads, 5 keys lumo does not read; see scene.log\n"},
      {"the same under -modern", std::string(kUnreadKeysScene), {"-modern"}, kUnreadKeysNotes,
       "lumo: 6 notes: 5 keys lumo does not read; see scene.log\n"},
      // In the classic model the world's light is a light at the origin, a
      // different thing from what -modern makes of it; no advice of -fast.
      {"the world's light in the classic model", "world 0 0 0 256 256 256 light 40\nlight 64 64 64 200\n", {},
       "Entity 0 (worldspawn) at (0 0 0): the world's \"light\" key is a point light at the origin in the classic "
       "model; under -modern it is the minimum light\n",
       "lumo: 1 note; see scene.log\n"},
      {"the world's light under -modern", "world 0 0 0 256 256 256 light 40\nlight 64 64 64 200\n", {"-modern"}, "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuiltMap built = BuildSceneMap(c.scene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    std::vector<std::string> arguments = c.options;
    arguments.push_back("scene");
    ProgramResult run = RunLumo(arguments, built.mapPath.substr(0, built.mapPath.rfind('/')));
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
    const std::string log = ReadFileBytes(built.logPath());
    const std::string after = LogAfterTheLighting(log);
    const size_t sizeLineEnd = after.find('\n') + 1;
    EXPECT_EQ(after.substr(sizeLineEnd), c.notes + "\t0 switchable light styles\n") << log;
    EXPECT_EQ(run.standardError, c.summary);
  }

  // The light inside solid gives nothing: the map's light is that of the
  // same scene without it.
  BuiltMap with = BuildSceneMap(std::string(kRoomWithABox) + "light 120 120 30 300\nlight 64 64 64 200\n");
  BuiltMap without = BuildSceneMap(std::string(kRoomWithABox) + "light 64 64 64 200\n");
  ASSERT_EQ(RunLumo({with.mapPath}).exitStatus, 0);
  ASSERT_EQ(RunLumo({without.mapPath}).exitStatus, 0);
  EXPECT_TRUE(LightOf(with.mapPath) == LightOf(without.mapPath)) << "the light inside solid lit something";
}

// Three lines of an unmatched target and a fifth style are a warning each,
// each with the line that locates it; the summary counts the warnings and
// the notes, and leaves out the log it could not open.
TEST(MapNotesTest, TheSummaryCountsWarningsOnceAndNamesTheLog) {
  struct Case {
    const char* what;
    std::string scene;
    bool logOpens;
    std::string summary;
  } const cases[] = {
      {"two warnings", kTwoWarningScene, true, "lumo: 2 warnings; see maps/scene.log\n"},
      // The box splits the floor in two, each part under five styles.
      {"three warnings and a note", std::string(kTwoWarningScene) + "box 0 0 100 20 20 120\nlight 10 10 110 300\n",
       true, "lumo: 3 warnings and 1 note; see maps/scene.log\n"},
      {"one warning and two notes", "world 0 0 0 128 128 256 _sunlight 100\nentity info_null 8 8 8 target gone\n",
       true, "lumo: 1 warning and 2 notes: the map is dark, 1 key only -modern reads; see maps/scene.log\n"},
      {"no log", kTwoWarningScene, false, "lumo: 2 warnings\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir();
    ASSERT_EQ(mkdir((dir + "/maps").c_str(), 0755), 0);
    ASSERT_EQ(BuildSceneMap(c.scene, dir + "/maps").run.exitStatus, 0);
    if (!c.logOpens) {
      ASSERT_EQ(mkdir((dir + "/maps/scene.log").c_str(), 0755), 0);
    }
    ProgramResult run = RunLumo({"maps/scene"}, dir, {"LUMO_PAUSE=0"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
    EXPECT_EQ(run.standardError, c.summary);
  }
}

// After each "Too many light styles on a face" a line names the face, its
// centre (the mean of its vertices, cut toward zero) and the style left
// out: on a built floor under five styles, lit directly and from the direct
// light that bounced light keeps, and on a real map that gives the warning
// 276 times.
TEST(MapNotesTest, EveryStylesWarningSaysWhichFaceWhereAndWhichStyle) {
  const std::string fiveStyles =
      "light 64 64 8 40\nlight 60 64 8 40 style 1\nlight 68 64 8 40 style 2\n"
      "light 64 60 8 40 style 3\nlight 64 68 8 40 style 4\n";
  struct Lighting {
    std::string map;
    std::vector<std::string> options;
    size_t warnings;
  };
  std::vector<Lighting> lightings;
  for (const char* world : {"world 0 0 0 128 128 256\n", "world 0 0 0 128 128 256 _bounce 1\n"}) {
    BuiltMap built = BuildSceneMap(world + fiveStyles);
    ASSERT_EQ(built.run.exitStatus, 0);
    lightings.push_back({built.mapPath, {"-modern"}, 1});
  }
  lightings[0].options.clear();
  if (SharedMapExists("pd_lightning.bsp")) {
    lightings.push_back({CopyFileTo(SharedMapPath("pd_lightning.bsp"), MakeTempDir(), "pd_lightning.bsp"), {}, 276});
  } else {
    std::printf("%s\n", SharedMapMissingNote("pd_lightning.bsp").c_str());
  }
  for (const Lighting& lighting : lightings) {
    SCOPED_TRACE(lighting.map);
    std::vector<std::string> arguments = lighting.options;
    arguments.push_back(lighting.map);
    ProgramResult run = RunLumo(arguments, "", {"LUMO_PAUSE=0"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    PosixDisk disk;
    BspDataPtr bsp = NewBspData();
    ASSERT_TRUE(LoadBSPFile(lighting.map, disk, *bsp).ok());

    const std::string log = ReadFileBytes(lighting.map.substr(0, lighting.map.size() - 4) + ".log");
    const std::string warning = "*** Too many light styles on a face\n";
    size_t warnings = 0;
    for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) {
      ++warnings;
      const std::string note = log.substr(at + warning.size(), log.find('\n', at + warning.size()) - at - warning.size());
      int face = -1, x = 0, y = 0, z = 0, style = -1;
      ASSERT_EQ(std::sscanf(note.c_str(), "face %d at (%d %d %d), style %d left out", &face, &x, &y, &z, &style), 5)
          << note;
      ASSERT_GE(face, 0);
      ASSERT_LT(face, bsp->faceCount);
      const BspFace& f = bsp->faces[face];
      double sum[3] = {0, 0, 0};
      for (int32_t i = 0; i < f.numEdges; ++i) {
        const int32_t e = bsp->surfEdges[f.firstEdge + i];
        const BspVertex& v = bsp->vertexes[e >= 0 ? bsp->edges[e].v[0] : bsp->edges[-e].v[1]];
        for (int k = 0; k < 3; ++k) sum[k] += v.point[k];
      }
      EXPECT_EQ(x, static_cast<int>(sum[0] / f.numEdges)) << note;
      EXPECT_EQ(y, static_cast<int>(sum[1] / f.numEdges)) << note;
      EXPECT_EQ(z, static_cast<int>(sum[2] / f.numEdges)) << note;
      // The face holds four other styles.
      for (uint8_t kept : f.styles) {
        EXPECT_NE(kept, 255) << note;
        EXPECT_NE(kept, style) << note;
      }
    }
    EXPECT_EQ(warnings, lighting.warnings);
  }
}

TEST(MapNotesTest, AFailedRunSummarisesItsWarningsAfterTheErrorLines) {
  BuiltMap built = BuildSceneMap("world 0 0 0 128 128 256\nentity info_null 8 8 8 target gone\n");
  ASSERT_EQ(built.run.exitStatus, 0);
  // The map cannot be replaced at the end: its first write fails.
  PosixDisk posixDisk;
  FaultyDisk disk(posixDisk);
  disk.FailWrite(1);
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  RunEnvironment environment{disk, nullptr, output};
  environment.errors = errors;
  EXPECT_EQ(RunLumo(RunSettings{}, built.mapPath.c_str(), environment), 1);
  EXPECT_EQ(StreamText(output), ErrorLines("File read failure"));
  const std::string log = built.logPath();
  EXPECT_EQ(StreamText(errors), "lumo: 1 warning and 1 note: the map is dark; see " + log + "\n");
  std::fclose(output);
  std::fclose(errors);
}

}  // namespace
