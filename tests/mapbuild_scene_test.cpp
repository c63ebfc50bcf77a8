// lumo-mapbuild refuses malformed scenes with the scene's name and the line
// at fault, exits with status 1 and writes no map.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "../tools/mapbuild/mapbuild_probe.h"

namespace {

struct BadScene {
  const char* text;
  const char* message;  // after "<scene path>"
};

const char kWorld[] = "world 0 0 0 256 256 256\n";

TEST(MapbuildSceneTest, MalformedScenesAreRefusedWithTheirLine) {
  const BadScene cases[] = {
      {"# nothing but a comment\n\n", ": no world line (world MINX MINY MINZ MAXX MAXY MAXZ)"},
      {"world 0 0 0 256 256 256\n# again\nworld 0 0 0 8 8 8\n", ":3: second world line (the first is on line 1)"},
      {"world 0 0 0 256 256\n", ":1: world needs six numbers: min x y z, then max x y z"},
      {"world 0 0 0 256 256 256\n\nbox 0 0 0 10 ten 10\n", ":3: not a number: 'ten'"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10.5 10 10\n",
       ":2: box coordinate must be a whole number from -32767 to 32767: '10.5'"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 0\n", ":2: box has no volume: its min z is not below its max z"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 water\n", ":2: unknown box flag 'water' (only 'special')"},
      {"world 0 0 0 256 256 256\nbox 300 0 0 310 10 10\n", ":2: box lies wholly outside the world box"},
      {"world 0 0 0 256 256 256\nlamp 1 2 3\n", ":2: unknown directive 'lamp' (expected world, box, light or entity)"},
      {"world 0 0 0 256 256 256\nlight 10 10 10\n", ":2: light needs x y z and a light level"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 style\n", ":2: key 'style' has no value"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 origin \"1 2 3\"\n",
       ":2: key 'origin' is set by the light line itself"},
      {"world 0 0 0 256 256 256\nentity info_null 10 10 300\n", ":2: origin lies outside the world box"},
      {"world 0 0 0 256 256 256\nentity info_null 1 2 3 message \"open\n", ":2: unterminated quote"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 256 256 256\n",
       ": the boxes fill the whole world box: there is no open space"},
  };
  for (const BadScene& bad : cases) {
    BuiltMap built = BuildSceneMap(bad.text);
    EXPECT_EQ(built.run.exitStatus, 1) << bad.text;
    EXPECT_EQ(built.run.standardError, built.scenePath + bad.message + "\n") << bad.text;
    EXPECT_EQ(built.run.standardOutput, "");
    struct stat info;
    EXPECT_NE(stat(built.mapPath.c_str(), &info), 0) << "a map was written for: " << bad.text;
  }
}

TEST(MapbuildSceneTest, CommentsQuotesAndBlankLinesAreAccepted) {
  BuiltMap built = BuildSceneMap(std::string("  # leading comment\n\n") + kWorld +
                                 "\t\n"
                                 "light 128 128 128 200 message \"a # in quotes\"   # trailing comment\n");
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  EXPECT_NE(ReadFileBytes(built.mapPath).find("\"message\" \"a # in quotes\"\n"), std::string::npos);
}

TEST(MapbuildSceneTest, UsageAndUnreadableScene) {
  ProgramResult usage = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {"only-one"});
  EXPECT_EQ(usage.exitStatus, 1);
  EXPECT_EQ(usage.standardError, "usage: lumo-mapbuild SCENE OUT.bsp\n");
  std::string dir = MakeTempDir();
  ProgramResult missing = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {dir + "/none.txt", dir + "/out.bsp"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.standardError, dir + "/none.txt: cannot read the scene\n");
}

}  // namespace
