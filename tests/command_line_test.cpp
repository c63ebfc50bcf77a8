// The command line of the real binary: exit status and the exact bytes it
// writes to standard output and standard error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"

namespace {

// The whole usage text, compared byte for byte: it is all or the end of standard error for some
// refused lines, and the start of standard output for help. A change to the program's usage must
// be made here too.
const char kUsage[] =
    "Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n"
    "\n"
    "   -extra      Perform extra scans for better lighting\n"
    "   -dist       Set scaling distance to #\n"
    "   -fast       Perform a fast but inaccurate scan\n"
    "   -modern     Light with the modern model (today's light keys)\n"
    "   -scale      With -modern, multiply all light by #\n"
    "   -v          Run \"seer\" when done with lighting\n"
    "   -vf         Run \"seer -fast\" when done with lighting\n";

// What follows is eight characters of time and a newline, which is where the 9 in
// FileNameGetsBspAndLogNames comes from.
const char kCompletionPrefix[] = "Lumo completed successfully.  Elapsed time: ";

TEST(CommandLineTest, HelpAloneGoesToStandardOutputWithStatusZero) {
  for (const char* help : {"--help", "-h"}) {
    ProgramResult result = RunLumo({help});
    EXPECT_EQ(result.exitStatus, 0) << help;
    EXPECT_EQ(result.standardError, "") << help;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test: it
    // gives 0 on a match and npos otherwise.
    EXPECT_EQ(result.standardOutput.rfind(kUsage, 0), 0u) << result.standardOutput;
    // "-scale F", "-dist N" and the two variables do not occur in kUsage, so they must come from
    // the longer help after it. The space in "-v " keeps "-vf" from matching in its place.
    for (const char* listed : {"-extra", "-fast", "-modern", "-scale F", "-dist N", "-v ", "-vf", "LUMO_THREADS", "LUMO_PAUSE"}) {
      EXPECT_NE(result.standardOutput.find(listed), std::string::npos) << listed;
    }
  }
  // Help counts only when it stands alone. After another option it is unknown like any other word,
  // and with no map named the usage follows.
  ProgramResult result = RunLumo({"-extra", "--help"});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.standardError, std::string("lumo: Unknown option \"--help\"\n") + kUsage);
}

// Every line that is refused before a map is read: status 255, nothing on
// standard output, and no file made.
TEST(CommandLineTest, RefusedLines) {
  const std::string before = "lumo: options go before the map's name: ";
  // The cases show which message wins. A near miss of a real option, such as "-modrn", gets a hint
  // and no usage, and stops the run although a map is named. "-x" resembles none: it is reported,
  // and the usage follows only because no map is named or an option comes after the name.
  struct Case {
    std::vector<std::string> arguments;
    std::string standardError;
  } cases[] = {
      {{}, kUsage},
      {{"-extra"}, kUsage},
      {{"-fast", "-v", "-vf"}, kUsage},
      {{"one", "two"}, kUsage},     // two file names
      {{"-dist"}, kUsage},          // "-dist" last: no value read
      {{"-dist", "2"}, kUsage},     // the value, and no file name
      {{"-x"}, std::string("lumo: Unknown option \"-x\"\n") + kUsage},
      {{"keep", "-v"}, before + "\"-v\"\n" + kUsage},
      {{"keep", "-modern"}, before + "\"-modern\"\n" + kUsage},
      {{"-extra", "keep", "two", "-x"}, before + "\"-x\"\n" + kUsage},
      {{"--modern", "keep"}, "lumo: Unknown option \"--modern\"\nlumo: did you mean -modern?\n"},
      {{"-x", "--modern", "keep"},
       "lumo: Unknown option \"-x\"\nlumo: Unknown option \"--modern\"\nlumo: did you mean -modern?\n"},
      {{"-Modern", "keep"}, "lumo: Unknown option \"-Modern\"\nlumo: did you mean -modern?\n"},
      {{"-modrn", "keep"}, "lumo: Unknown option \"-modrn\"\nlumo: did you mean -modern?\n"},
      {{"--extra", "keep"}, "lumo: Unknown option \"--extra\"\nlumo: did you mean -extra?\n"},
      {{"-V", "keep"}, "lumo: Unknown option \"-V\"\nlumo: did you mean -v?\n"},
      {{"-dist", "abc", "keep"}, "lumo: Bad distance scale \"abc\"\n"},
      {{"-dist", "", "keep"}, "lumo: Bad distance scale \"\"\n"},
      {{"-dist", "keep"}, "lumo: Bad distance scale \"keep\"\n"},
      {{"-modern", "-scale", "0", "keep"}, "lumo: -scale needs a positive number, not \"0\"\n"},
      {{"-modern", "-scale", "1e999", "keep"}, "lumo: -scale needs a positive number, not \"1e999\"\n"},
      {{"-modern", "-scale", "2x", "keep"}, "lumo: -scale needs a positive number, not \"2x\"\n"},
      {{"-modern", "-scale"}, "lumo: -scale needs a positive number, not \"\"\n"},
      {{"-scale", "2", "keep"}, "lumo: -scale needs -modern\n"},
  };
  for (const Case& c : cases) {
    // The folder is new and holds no keep.bsp, so a line accepted by mistake would fail on opening
    // the map, with status 1 and text on standard output, instead of passing unnoticed.
    const std::string dir = MakeTempDir();
    ProgramResult result = RunLumo(c.arguments, dir);
    // The arguments joined by spaces, to tell in a failure message which case it was.
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(result.exitStatus, 255) << shown;
    EXPECT_EQ(result.standardError, c.standardError) << shown;
    EXPECT_EQ(result.standardOutput, "") << shown;
    EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{}) << shown;
  }
}

// A near miss lights nothing: the map stays as it was and no log is begun.
TEST(CommandLineTest, ANearMissLeavesTheMapAlone) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  const std::string dir = MakeTempDir();
  CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
  // Read before the run, as the copy would be rewritten in place if lumo lit it.
  const std::string map = ReadFileBytes(dir + "/keep.bsp");
  ProgramResult result = RunLumo({"--modern", "keep"}, dir);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(ReadFileBytes(dir + "/keep.bsp"), map);
  EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{"keep.bsp"});
}

// Runs lumo on a copy of a small real map named keep.bsp and returns the result.
ProgramResult RunOnKeep(const std::vector<std::string>& options, std::string* directory) {
  *directory = MakeTempDir();
  CopyFileTo(SharedMapPath("brick01.bsp"), *directory, "keep.bsp");
  // The name goes last because lumo refuses options that come after it.
  std::vector<std::string> arguments = options;
  arguments.push_back("keep");
  return RunLumo(arguments, *directory);
}

// The counterpart of the near misses in RefusedLines: these options are not close enough to a real
// one to be taken for a slip. Even "-ext", the start of "-extra", is only reported, and the map is
// still lit.
TEST(CommandLineTest, UnknownOptionsAreReportedOnALineOfTheirOwnAndTheRunGoesOn) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  for (const char* option : {"-x", "-ext", "-bright"}) {
    std::string dir;
    ProgramResult result = RunOnKeep({option}, &dir);
    EXPECT_EQ(result.exitStatus, 0) << option;
    // The map has no light: the summary of its note follows.
    EXPECT_EQ(result.standardError,
              std::string("lumo: Unknown option \"") + option + "\"\nlumo: 1 note: the map is dark; see keep.log\n")
        << option;
    EXPECT_EQ(result.standardOutput.rfind(kCompletionPrefix, 0), 0u) << result.standardOutput;
  }
  // So does a line about a variable.
  std::string dir = MakeTempDir();
  CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
  // RunOnKeep passes no environment, so this run is set up by hand.
  ProgramResult result = RunLumo({"-x", "keep"}, dir, {"LUMO_THREADS=abc", "LUMO_PAUSE=0"});
  EXPECT_EQ(result.exitStatus, 0);
  // Only the start is compared, which leaves the rest of the line about the variable free to
  // change.
  EXPECT_EQ(result.standardError.rfind("lumo: Unknown option \"-x\"\nlumo: LUMO_THREADS=abc is not a whole number", 0),
            0u)
      << result.standardError;
}

TEST(CommandLineTest, FileNameGetsBspAndLogNames) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  // Both spellings must lead to the same map and to keep.log, so the extension is neither doubled
  // nor kept in the log's name.
  for (const char* argument : {"keep", "keep.bsp"}) {
    std::string dir = MakeTempDir();
    CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
    ProgramResult result = RunLumo({argument}, dir);
    EXPECT_EQ(result.exitStatus, 0) << argument;
    EXPECT_EQ(result.standardError, "lumo: 1 note: the map is dark; see keep.log\n") << "the map has no light";
    // Only the completion line reaches standard output: no escape sequences.
    ASSERT_EQ(result.standardOutput.size(), std::string(kCompletionPrefix).size() + 9) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.rfind(kCompletionPrefix, 0), 0u);
    EXPECT_EQ(result.standardOutput.back(), '\n');
    std::string log = ReadFileBytes(dir + "/keep.log");
    // The log is new here, so the banner, with its leading blank line, must be the first thing in
    // it.
    EXPECT_EQ(log.rfind("\n-------------------------------------------\n*** BEGIN LUMO ***\n\n", 0), 0u) << log;
  }
}

TEST(CommandLineTest, TwoRunsLeaveTwoBannersEachWithItsFooter) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  std::string dir;
  // RunOnKeep hands back its folder, so the second run finds the map and the log that the first
  // one left. The second must add to that log and not start it afresh.
  ASSERT_EQ(RunOnKeep({}, &dir).exitStatus, 0);
  ASSERT_EQ(RunLumo({"keep"}, dir).exitStatus, 0);
  std::string log = ReadFileBytes(dir + "/keep.log");
  size_t banners = 0, footers = 0;
  // The ++at steps off the match just found; without it find would return the same place forever.
  // The loop ends when find gives npos.
  for (size_t at = 0; (at = log.find("*** BEGIN LUMO ***", at)) != std::string::npos; ++at) ++banners;
  for (size_t at = 0; (at = log.find("\nLumo completed successfully.  Elapsed time: ", at)) != std::string::npos;
       ++at)
    ++footers;
  EXPECT_EQ(banners, 2u);
  EXPECT_EQ(footers, 2u);
  // 45 characters are the 43 dashes and the two newlines that close the footer.
  EXPECT_EQ(log.substr(log.size() - 45), "-------------------------------------------\n\n");
}

}  // namespace

namespace {

TEST(CommandLineTest, FatalRunWithoutTerminalPrintsExactlyTheThreeErrorLines) {
  std::string dir = MakeTempDir();
  // A mistyped name leaves nothing behind: no log is begun for a map that
  // cannot be opened.
  ProgramResult result = RunLumo({"missing"}, dir);
  // Status 1 marks a run that failed on its map, as against 255 for a command line that was
  // refused.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput,
            "*** Error ***\nAborting Marl compile.\nError opening missing.bsp: No such file or directory\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{});

  // A log kept from earlier runs gets the run's lines.
  WriteFileBytes(dir + "/missing.log", "earlier run\n");
  result = RunLumo({"missing"}, dir);
  EXPECT_EQ(result.exitStatus, 1);
  // The earlier text stays in front and the run's lines are added after it. The log leaves out the
  // "Aborting Marl compile." line that standard output shows, and it gets its closing dashes even
  // though the run failed.
  EXPECT_EQ(ReadFileBytes(dir + "/missing.log"),
            "earlier run\n"
            "\n-------------------------------------------\n*** BEGIN LUMO ***\n\n"
            "\n*** Error ***\nError opening missing.bsp: No such file or directory\n"
            "-------------------------------------------\n\n");
}

}  // namespace
