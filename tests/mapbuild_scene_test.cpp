// lumo-mapbuild refuses malformed scenes with the scene's name and the line
// at fault, exits with status 1 and writes no map; a wrong command line gets
// the usage text and status 255.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "mapbuild_probe.h"

namespace {

// The builder is run as a separate program, and its exit status, both output streams and the files
// it leaves are checked. Malformed scenes go through one table that pins the complete error text;
// accepted scenes are judged by the map's bytes, by the summary line or by whether lumo can light
// the result. BuildSceneMap serves the tests that only vary the scene, while the last two call
// RunProgram themselves because the arguments or the scene's path are what they vary.
struct BadScene {
  std::string text;
  std::string message;  // after "<scene path>"
};

const char kWorld[] = "world 0 0 0 256 256 256\n";

TEST(MapbuildSceneTest, MalformedScenesAreRefusedWithTheirLine) {
  // A message starts with the line number where one line is at fault, and with ": " where the
  // scene as a whole is. Comments and blank lines count, and a brush left open is reported at its
  // own line, not at the end of the text. In the last case the worldspawn entity takes 29 bytes,
  // the light 70071 with its 70000 letters, and the closing zero byte 1, which makes 70101.
  const BadScene cases[] = {
      {"# nothing but a comment\n\n", ": no world line (world MINX MINY MINZ MAXX MAXY MAXZ)"},
      {"world 0 0 0 256 256 256\n# again\nworld 0 0 0 8 8 8\n", ":3: second world line (the first is on line 1)"},
      {"world 0 0 0 256 256\n", ":1: world needs six numbers: min x y z, then max x y z"},
      {"world 0 0 0 256 256 256\n\nbox 0 0 0 10 ten 10\n", ":3: not a number: 'ten'"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10.5 10 10\n",
       ":2: box coordinate must be a whole number from -32767 to 32767: '10.5'"},
      {"world 0 0 0 256 40000 256\n", ":1: world coordinate must be a whole number from -32767 to 32767: '40000'"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 0\n", ":2: box has no volume: its min z is not below its max z"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 water\n",
       ":2: unknown box option 'water' (expected special, sky or texture NAME)"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 sky special sky\n", ":2: box option 'sky' given twice"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 special\nbox 0 0 0 10 10 10 texture\n",
       ":3: box option 'texture' needs a name"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 texture \"\"\n", ":2: empty texture name"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 texture abcdefghijklmnop\n",
       ":2: texture name longer than 15 characters: 'abcdefghijklmnop'"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 10 10 10 texture stone sky\n",
       ":2: a sky box's texture name must begin with 'sky': 'stone'"},
      {"world 0 0 0 256 256 256\nbox 300 0 0 310 10 10\n", ":2: box lies wholly outside the world box"},
      {"world 0 0 0 256 256 256\nlamp 1 2 3\n",
       ":2: unknown directive 'lamp' (expected world, box, light, entity, brush or end)"},
      {"world 0 0 0 256 256 256\nend\n", ":2: end without a brush line"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 0 0 0 10 10 10\nend\nend\n", ":5: end without a brush line"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 0 0 0 10 10 10\n", ":2: brush has no end line"},
      {"world 0 0 0 256 256 256\nbrush func_wall\n# none\nend\n", ":4: the brush entity of line 2 has no boxes"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 0 0 0 10 10 10\nlight 1 1 1 300\nend\n",
       ":4: only box lines may stand between brush and end (the brush entity of line 2 has no end yet)"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbrush func_door\n",
       ":3: only box lines may stand between brush and end (the brush entity of line 2 has no end yet)"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 0 0 0 10 10 10\nend now\n", ":4: end takes nothing after it"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 0 0 0 10 10 10 sky\nend\n",
       ":3: a brush entity's box cannot be sky"},
      {"world 0 0 0 256 256 256\nbrush func_wall\nbox 300 0 0 310 10 10\nend\n",
       ":3: box lies wholly outside the world box"},
      {"world 0 0 0 256 256 256\nbrush\n", ":2: brush needs a class name"},
      {"world 0 0 0 256 256 256\nbrush worldspawn\n", ":2: worldspawn comes from the world line"},
      {"world 0 0 0 256 256 256\nbrush func_wall model *3\n", ":2: key 'model' is set by the brush line itself"},
      {"world 0 0 0 256 256 256\nlight 10 10 10\n", ":2: light needs x y z and a light level"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 style\n", ":2: key 'style' has no value"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 origin \"1 2 3\"\n",
       ":2: key 'origin' is set by the light line itself"},
      {"world 0 0 0 256 256 256\nentity info_null 10 10 300\n", ":2: origin lies outside the world box"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 style 255\n", ":2: style must be from 0 to 254: '255'"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 style -1\n", ":2: style must be from 0 to 254: '-1'"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 style 1e12\n", ":2: style must be from 0 to 254: '1e12'"},
      {"world 0 0 0 256 256 256\nentity info_null 1 2 3 style 300\n", ":2: style must be from 0 to 254: '300'"},
      {"world 0 0 0 256 256 256 style 999\n", ":1: style must be from 0 to 254: '999'"},
      {"world 0 0 0 256 256 256\nentity info_null 1 2 3 message \"open\n", ":2: unterminated quote"},
      {"world 0 0 0 256 256 256\nbox 0 0 0 256 256 256\n",
       ": the boxes fill the whole world box: there is no open space"},
      {"world 0 0 0 256 256 256\nlight 10 10 10 300 message \"" + std::string(70000, 'a') + "\"\n",
       ": map too large: 70101 bytes of entity text (at most 65536)"},
  };
  for (const BadScene& bad : cases) {
    BuiltMap built = BuildSceneMap(bad.text);
    EXPECT_EQ(built.run.exitStatus, 1) << bad.text.substr(0, 80);
    EXPECT_EQ(built.run.standardError, built.scenePath + bad.message + "\n") << bad.text.substr(0, 80);
    EXPECT_EQ(built.run.standardOutput, "");
    struct stat info;
    // stat returns 0 if the path exists, so any other result means that no map was left behind.
    EXPECT_NE(stat(built.mapPath.c_str(), &info), 0) << "a map was written for: " << bad.text.substr(0, 80);
  }
}

TEST(MapbuildSceneTest, CommentsQuotesAndBlankLinesAreAccepted) {
  // Covers an indented comment, an empty line, a line of only a tab, and a # both inside and after
  // quotes.
  BuiltMap built = BuildSceneMap(std::string("  # leading comment\n\n") + kWorld +
                                 "\t\n"
                                 "light 128 128 128 200 message \"a # in quotes\"   # trailing comment\n");
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  // The newline in the searched text shows that the value ends at its closing quote and that
  // nothing of the trailing comment got into the map.
  EXPECT_NE(ReadFileBytes(built.mapPath).find("\"message\" \"a # in quotes\"\n"), std::string::npos);
}

// The range check applies to the truncated value: 254.9 passes as 254 although 255 is refused, and
// -0.5 passes as 0 although -1 is refused. A word such as dim reads as 0.
TEST(MapbuildSceneTest, StylesThatLumoAcceptsAreKeptAndTheMapLights) {
  // lumo truncates toward zero, so these read as 254, 0 and 0.
  BuiltMap built = BuildSceneMap(std::string(kWorld) +
                                 "light 64 64 64 300 style 254.9\n"
                                 "light 128 128 128 300 style -0.5\n"
                                 "entity info_null 32 32 32 style dim\n");
  // Stops here on failure, because lumo would have no map to light.
  ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  ProgramResult lit = RunLumo({built.mapPath});
  EXPECT_EQ(lit.exitStatus, 0) << lit.standardOutput;
}

TEST(MapbuildSceneTest, TheSummaryCountsOneLightAndManyLights) {
  // An entity whose class is light_fluoro counts as a light and info_null does not, so the last
  // scene has two. The comma and the newline belong to the expected ending, so "11 light" or "1
  // lights" cannot pass for one light.
  const std::pair<const char*, const char*> cases[] = {
      {"", ", 0 lights\n"},
      {"light 64 64 64 300\n", ", 1 light\n"},
      {"light 64 64 64 300\nentity light_fluoro 128 128 128\nentity info_null 1 1 1\n", ", 2 lights\n"},
  };
  for (const auto& [lights, ending] : cases) {
    BuiltMap built = BuildSceneMap(std::string(kWorld) + lights);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    const std::string& summary = built.run.standardOutput;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(summary.rfind(built.mapPath + ": ", 0), 0u) << summary;
    // Without this, a summary shorter than the ending would make the unsigned subtraction below
    // wrap around, and substr would throw.
    ASSERT_GE(summary.size(), std::string(ending).size());
    EXPECT_EQ(summary.substr(summary.size() - std::string(ending).size()), ending) << summary;
  }
}

TEST(MapbuildSceneTest, UsageErrorsEndWith255AndHelpPrintsTheUsage) {
  const std::string program = LUMO_BUILD_DIR "/lumo-mapbuild";
  const std::string usageStart = "usage: lumo-mapbuild SCENE OUT.bsp\n";
  // The help output is kept as the expected tail of the error messages further down. Only its
  // first line and its light line are pinned here, so other usage lines may change without
  // touching this test.
  ProgramResult help = RunProgram(program, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardOutput.rfind(usageStart, 0), 0u) << help.standardOutput;
  EXPECT_NE(help.standardOutput.find("\n  light X Y Z LEVEL [KEY VALUE]...\n"), std::string::npos);
  EXPECT_EQ(help.standardError, "");

  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  std::string dir = MakeTempDir();
  const std::string scene = dir + "/scene.txt", map = dir + "/out.bsp";
  // The scene is valid, so the runs below can only be refused for their arguments. It also has to
  // exist before them, as the directory check expects exactly this file.
  WriteFileBytes(scene, kWorld);
  // Too few and too many paths get the same reason, and an unknown option is refused both before
  // and after the paths.
  const Case cases[] = {
      {{}, "needs SCENE and OUT.bsp"},
      {{scene}, "needs SCENE and OUT.bsp"},
      {{scene, map, dir + "/more.bsp"}, "needs SCENE and OUT.bsp"},
      {{"-v", scene, map}, "unknown option -v"},
      {{scene, map, "--force"}, "unknown option --force"},
  };
  for (const Case& c : cases) {
    ProgramResult result = RunProgram(program, c.arguments);
    EXPECT_EQ(result.exitStatus, 255) << c.reason;
    // Errors put the reason and then the full usage on standard error, while --help prints the
    // usage on standard output.
    EXPECT_EQ(result.standardError, "lumo-mapbuild: " + std::string(c.reason) + "\n" + help.standardOutput)
        << c.reason;
    EXPECT_EQ(result.standardOutput, "");
    // The directory is shared by all cases, so a file left by one run also fails the cases after
    // it.
    EXPECT_TRUE(DirectoryListing(dir) == std::vector<std::string>{"scene.txt"}) << c.reason;
  }
}

TEST(MapbuildSceneTest, UnreadableScene) {
  std::string dir = MakeTempDir();
  // A folder opens like a file; it must not be read as an empty scene.
  for (const std::string& scene : {dir + "/none.txt", dir}) {
    ProgramResult result = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {scene, dir + "/out.bsp"});
    EXPECT_EQ(result.exitStatus, 1);
    // The message has no line number because no line was read. A folder taken for an empty scene
    // would instead be told that it has no world line.
    EXPECT_EQ(result.standardError, scene + ": cannot read the scene\n");
  }
}

}  // namespace
