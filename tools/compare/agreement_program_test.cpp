/*
 * Runs the built lumo-agreement program as a user would and checks its exit status and both output
 * streams. Maps come from example scenes, built and lit afresh in a temporary directory, or from a
 * shared map that carries colour light. The cases cover equal light, colour light on one side
 * only, maps of different geometry, a map that cannot be read, and wrong command lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "program_support.h"

namespace {

ProgramResult RunAgreement(const std::vector<std::string>& arguments) {
  return RunProgram(LUMO_AGREEMENT_BINARY, arguments);
}

// An example scene built by the builder and lit by lumo, in dir.
std::string LitExample(const std::string& dir, const std::string& scene) {
  // The map is built and then lit in place, so the path returned names the lit file. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value; a failed build
  // therefore still goes on to the lighting step.
  const std::string map = dir + "/" + scene + ".bsp";
  ProgramResult built =
      RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {LUMO_SOURCE_DIR "/examples/" + scene + ".scene", map});
  EXPECT_EQ(built.exitStatus, 0) << built.standardError;
  ProgramResult lit = RunLumo({map}, "", {"LUMO_PAUSE=0"});
  EXPECT_EQ(lit.exitStatus, 0) << lit.standardOutput << lit.standardError;
  return map;
}

// Counts line ends, so a last line without one is not counted.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(AgreementProgram, ALitSceneAgreesFullyWithItsCopy) {
  const std::string dir = MakeTempDir();
  const std::string map = LitExample(dir, "pillar_room");
  WriteFileBytes(dir + "/copy.bsp", ReadFileBytes(map));
  ProgramResult result = RunAgreement({map, dir + "/copy.bsp"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  // regex_match must cover the whole output, so an extra line fails too. The match points into
  // result.standardOutput, which has to outlive it.
  std::smatch match;
  ASSERT_TRUE(std::regex_match(result.standardOutput, match,
                               std::regex("faces ([0-9]+) correlation 1\\.0000 ratio 1\\.0000 chroma-r n/a chroma-g n/a\n")))
      << result.standardOutput;
  EXPECT_GT(std::stoi(match[1]), 1);
}

// A map that carries its maker's colour light agrees with itself in colour
// too; against the same map without colour light the colour figures have
// nothing to compare.
TEST(AgreementProgram, AMapWithColourLightAgreesInChromaWithItself) {
  const char kMap[] = "../calibration/pd_lava.bsp";
  SKIP_WITHOUT_SHARED_MAP(kMap);
  ProgramResult same = RunAgreement({SharedMapPath(kMap), SharedMapPath(kMap)});
  EXPECT_EQ(same.exitStatus, 0) << same.standardError;
  EXPECT_TRUE(std::regex_match(same.standardOutput, std::regex("faces [0-9]+ correlation 1\\.0000 ratio 1\\.0000 "
                                                                "chroma-r 1\\.0000 chroma-g 1\\.0000\n")))
      << same.standardOutput;

  const std::string dir = MakeTempDir();
  // Lighting rewrites the map it is given, so it works on a copy and the shared map keeps its
  // colour light for the comparison.
  const std::string relit = CopyFileTo(SharedMapPath(kMap), dir, "relit.bsp");
  ASSERT_EQ(RunLumo({relit}, "", {"LUMO_PAUSE=0"}).exitStatus, 0);
  ProgramResult grey = RunAgreement({SharedMapPath(kMap), relit});
  EXPECT_EQ(grey.exitStatus, 0) << grey.standardError;
  // Only the end is fixed: the other figures depend on how lumo's light compares with the map's
  // own.
  EXPECT_TRUE(EndsWith(grey.standardOutput, " chroma-r n/a chroma-g n/a\n")) << grey.standardOutput;
}

TEST(AgreementProgram, RefusesMapsOfOtherGeometryAndBadCommandLines) {
  const std::string dir = MakeTempDir();
  const std::string room = LitExample(dir, "pillar_room");
  const std::string spot = LitExample(dir, "spotlight");
  ProgramResult other = RunAgreement({room, spot});
  EXPECT_EQ(other.exitStatus, 1);
  EXPECT_EQ(other.standardOutput, "");
  // rfind with position 0 finds a match only at the very start; the name of the differing table is
  // left open.
  EXPECT_EQ(other.standardError.rfind("lumo-agreement: " + room + " and " + spot + " differ in their ", 0), 0u)
      << other.standardError;
  EXPECT_EQ(Lines(other.standardError), 1) << other.standardError;

  // The first map loads here, so the failure comes from the second load.
  ProgramResult missing = RunAgreement({room, dir + "/absent.bsp"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.standardOutput, "");
  EXPECT_EQ(missing.standardError.rfind("lumo-agreement: ", 0), 0u) << missing.standardError;
  EXPECT_EQ(Lines(missing.standardError), 1) << missing.standardError;

  // With no, one and three arguments argc is 1, 2 and 4, where main wants 3.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {room}, {room, room, room}}) {
    ProgramResult bad = RunAgreement(arguments);
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_EQ(bad.standardOutput, "");
    EXPECT_EQ(bad.standardError.rfind("usage: lumo-agreement FIRST.bsp SECOND.bsp\n", 0), 0u) << bad.standardError;
  }
  ProgramResult help = RunAgreement({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardOutput.rfind("usage: lumo-agreement FIRST.bsp SECOND.bsp\n", 0), 0u);
}

}  // namespace
