// "-v" and "-vf" hand the process over to seer found along the search path.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "program_support.h"

namespace {

const char kCompletionPrefix[] = "Lumo completed successfully.  Elapsed time: ";

// A stand-in seer that records its arguments and exits with status 7.
std::string MakeStandInSeer(const std::string& binDir) {
  std::string path = binDir + "/seer";
  WriteFileBytes(path, "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/seer-arguments\"\nexit 7\n");
  chmod(path.c_str(), 0755);
  return path;
}

TEST(SeerTest, RunsSeerWithTheExactArgumentsAndPassesItsStatusOn) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  struct Case {
    const char* option;
    std::string arguments;
  } cases[] = {{"-v", "keep.bsp|"}, {"-vf", "-fast|keep.bsp|"}};
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    std::string bin = MakeTempDir();
    MakeStandInSeer(bin);
    CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
    ProgramResult result = RunLumo({c.option, "keep"}, dir, {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(result.exitStatus, 7) << c.option;
    EXPECT_EQ(result.standardOutput.rfind(kCompletionPrefix, 0), 0u) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.substr(result.standardOutput.find('\n') + 1), "Running seer...\n");
    // $0 is the path the shell found; the arguments after it are exactly lumo's.
    std::string recorded = ReadFileBytes(bin + "/seer-arguments");
    EXPECT_EQ(recorded.substr(recorded.find('|') + 1), c.arguments) << c.option;
  }
}

TEST(SeerTest, WithoutSeerOnThePathTheRunEndsWithStatusZero) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  std::string dir = MakeTempDir();
  CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
  ProgramResult result = RunLumo({"-v", "keep"}, dir, {"PATH=" + MakeTempDir()});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput.substr(result.standardOutput.find('\n') + 1), "Running seer...\n");
  // The summary of the note about the unlit map comes before seer's turn.
  EXPECT_EQ(result.standardError, "lumo: 1 note: the map is dark; see keep.log\nlumo: could not run seer: No such file or directory\n");
}

}  // namespace
