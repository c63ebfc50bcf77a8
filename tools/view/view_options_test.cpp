/*
 * Checks ParseViewOptions directly, without running the viewer: one test compares the fields and
 * defaults that come out of accepted command lines, the other feeds in a table of command lines
 * that must be refused. Both go through Parse, which passes a vector on as a count and a pointer.
 */
#include "view_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ViewCommand Parse(std::vector<const char*> arguments, ViewOptions& options, std::string& error) {
  return ParseViewOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(ViewOptions, ReadsEveryOptionInAnyPosition) {
  ViewOptions options;
  std::string error;
  // The files stand among the options, and -1 and -10 must be taken as camera values although they
  // begin with a dash, as options do.
  ASSERT_EQ(Parse({"--size", "320x200", "map.bsp", "--camera", "-1", "2.5", "3", "90", "-10", "out.png", "--fov",
                   "60", "--style", "32", "--mark-unlit"},
                  options, error),
            ViewCommand::RUN)
      << error;
  EXPECT_EQ(options.mapPath, "map.bsp");
  EXPECT_EQ(options.outputPath, "out.png");
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 200);
  EXPECT_TRUE(options.cameraGiven);
  EXPECT_DOUBLE_EQ(options.cameraOrigin.x, -1);
  EXPECT_DOUBLE_EQ(options.cameraOrigin.y, 2.5);
  EXPECT_DOUBLE_EQ(options.cameraYaw, 90);
  EXPECT_DOUBLE_EQ(options.cameraPitch, -10);
  EXPECT_DOUBLE_EQ(options.fovDegrees, 60);
  EXPECT_EQ(options.style, 32);
  EXPECT_EQ(options.unlitFaces, UnlitFaces::MARKED);
  EXPECT_FALSE(options.diff);

  // Fresh options, so that the fields not named on this command line show their defaults. --top
  // comes after the files here.
  ViewOptions defaults;
  ASSERT_EQ(Parse({"--diff", "a.bsp", "b.bsp", "d.png", "--top"}, defaults, error), ViewCommand::RUN) << error;
  EXPECT_TRUE(defaults.diff);
  EXPECT_TRUE(defaults.top);
  EXPECT_EQ(defaults.mapPath, "a.bsp");
  EXPECT_EQ(defaults.secondMapPath, "b.bsp");
  EXPECT_EQ(defaults.outputPath, "d.png");
  EXPECT_EQ(defaults.width, 640);
  EXPECT_EQ(defaults.height, 480);
  EXPECT_DOUBLE_EQ(defaults.fovDegrees, 90);
  EXPECT_EQ(defaults.style, -1);
  EXPECT_EQ(defaults.unlitFaces, UnlitFaces::DARK);

  ViewOptions help;
  // A single file and an unknown option would both be errors, but the walk ends at --help before
  // either is judged.
  EXPECT_EQ(Parse({"map.bsp", "--help", "--bogus"}, help, error), ViewCommand::SHOW_HELP);
}

TEST(ViewOptions, RefusesBadArguments) {
  // Several entries sit just past a limit: 180 and 255 are one above their ranges, "0x480" has a
  // width of 0, and "png" is shorter than the ending it must have. "nan" is read by strtod but
  // isn't finite. The pair a.bsp and b.bsp has the right number of files, so only the ending of
  // the second name refuses it.
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"map.bsp"},
      {"map.bsp", "out.png", "extra.png"},
      {"map.bsp", "out.jpg"},
      {"map.bsp", "png"},
      {"a.bsp", "b.bsp"},
      {"--diff", "a.bsp", "b.bsp", "c.bsp"},
      {"--diff", "a.bsp", "out.png"},
      {"map.bsp", "out.png", "--bogus"},
      {"map.bsp", "out.png", "--fov"},
      {"map.bsp", "out.png", "--fov", "180"},
      {"map.bsp", "out.png", "--fov", "wide"},
      {"map.bsp", "out.png", "--size", "640"},
      {"map.bsp", "out.png", "--size", "0x480"},
      {"map.bsp", "out.png", "--size", "640x480x2"},
      {"map.bsp", "out.png", "--size", "9000x10"},
      {"map.bsp", "out.png", "--style", "255"},
      {"map.bsp", "out.png", "--style", "1.5"},
      {"map.bsp", "out.png", "--camera", "1", "2", "3", "4"},
      {"map.bsp", "out.png", "--camera", "1", "2", "x", "4", "5"},
      {"map.bsp", "out.png", "--camera", "1", "2", "3", "4", "nan"},
      {"map.bsp", "out.png", "--top", "--camera", "1", "2", "3", "4", "5"},
  };
  for (const auto& arguments : bad) {
    ViewOptions options;
    std::string error;
    std::string joined;
    for (const char* argument : arguments) joined += std::string(argument) + " ";
    EXPECT_EQ(Parse(arguments, options, error), ViewCommand::USAGE_ERROR) << joined;
    EXPECT_FALSE(error.empty()) << joined;
  }
}

}  // namespace
