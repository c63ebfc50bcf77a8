// Names that come from the command line or the map are shown and logged as
// they are: the display's "$" colour codes in them are text, not markup.

#include <cstdio>

#include <gtest/gtest.h>

#include <string>

#include "mapbuild_probe.h"
#include "program_support.h"

namespace {


// A lit room with an entity whose class name holds colour codes and whose
// target names nothing, in a map whose name holds them too.
std::string BuildMapNamedWithCodes(const std::string& directory) {
  BuiltMap built = BuildSceneMap("world 0 0 0 256 256 256\n"
                                 "light 128 128 128 300\n"
                                 "entity $f1$nlamp 64 64 64 target nowhere\n",
                                 directory);
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  const std::string map = directory + "/$f1$nroom.bsp";
  EXPECT_EQ(std::rename(built.mapPath.c_str(), map.c_str()), 0);
  return map;
}

TEST(UserTextTest, FailedRunPrintsAndLogsTheNameWithItsCodes) {
  const std::string directory = MakeTempDir();
  // A missing map begins no log; one kept from earlier runs gets its lines.
  WriteFileBytes(directory + "/$f1$nmissing.log", "");
  ProgramResult result = RunLumo({"./$f1$nmissing"}, directory);
  EXPECT_EQ(result.exitStatus, 1);
  const std::string message = "Error opening ./$f1$nmissing.bsp: No such file or directory\n";
  EXPECT_EQ(result.standardOutput, "*** Error ***\nAborting Marl compile.\n" + message);
  EXPECT_EQ(ReadFileBytes(directory + "/$f1$nmissing.log"),
            kBanner + std::string("\n*** Error ***\n") + message + kRule + "\n");
}

TEST(UserTextTest, WarningShowsTheClassNameWithItsCodesAndTheMapKeepsIt) {
  const std::string directory = MakeTempDir();
  const std::string map = BuildMapNamedWithCodes(directory);
  ProgramResult result = RunLumo({map});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  const std::string log = ReadFileBytes(directory + "/$f1$nroom.log");
  EXPECT_NE(log.find("*** Warning:  Entity at (64,64,64)\n*** ($f1$nlamp) has\n***           unmatched target.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(ReadFileBytes(map).find("\"classname\" \"$f1$nlamp\"\n"), std::string::npos);
}

}  // namespace
