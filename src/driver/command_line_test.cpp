/*
 * Passes argument lists through Read, which calls ReadCommandLine as a program start would and
 * gathers the result, the settings and both output streams in one ReadOutcome. The tests cover the
 * settings each option makes, the value after -dist, unknown options, refused lines and the help.
 * The help test goes through CommandLineOptions, so a new option is checked there as soon as it is
 * in the table, but the list of names near its end must be extended too.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_settings.h"

namespace {

// fileIndex is -1 unless the outcome is kRun, which keeps a refused line apart from any real
// index.
struct ReadOutcome {
  bool ok;
  RunSettings settings;
  int fileIndex;
  std::string standardError;
  CommandLineOutcome outcome;
  std::string standardOutput;
};

ReadOutcome Read(std::vector<std::string> arguments) {
  // Comes before the pointers are taken: inserting moves the strings, and pointers into them would
  // no longer hold.
  arguments.insert(arguments.begin(), "lumo");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  CommandLine line;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  CommandLineOutcome outcome = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), &line);
  std::string standardOutput = testing::internal::GetCapturedStdout();
  std::string standardError = testing::internal::GetCapturedStderr();
  const bool ok = outcome == CommandLineOutcome::kRun;
  return ReadOutcome{ok, line.settings, ok ? line.fileIndex : -1, standardError, outcome, standardOutput};
}

TEST(ReadCommandLineTest, OptionsSetTheRunSettings) {
  ReadOutcome r = Read({"-extra", "-fast", "keep"});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.settings.lighting.extraSampling);
  EXPECT_TRUE(r.settings.lighting.fastScan);
  EXPECT_FALSE(r.settings.runSeer);
  // The program name is argument 0, so two options put the file name at 3.
  EXPECT_EQ(r.fileIndex, 3);
  EXPECT_EQ(r.standardError, "");

  r = Read({"-v", "keep"});
  EXPECT_TRUE(r.settings.runSeer);
  EXPECT_FALSE(r.settings.seerFast);

  r = Read({"-vf", "keep"});
  EXPECT_TRUE(r.settings.runSeer);
  EXPECT_TRUE(r.settings.seerFast);

  r = Read({"keep"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.fileIndex, 1);
  EXPECT_FALSE(r.settings.lighting.extraSampling || r.settings.lighting.fastScan || r.settings.runSeer ||
               r.settings.seerFast);
  EXPECT_EQ(r.settings.lighting.distanceScale, 1.0f);
}

// The plain step order is a reference for the tests, no option: the
// command line's settings have no room for it.
template <typename Settings>
constexpr bool kCarriesTheStepOrder = requires(Settings s) { s.lighting.literalStepOrder; };
// Settings is a template parameter so that a missing member makes the requires expression false;
// with a concrete type outside a template it would be a compile error.
static_assert(!kCarriesTheStepOrder<RunSettings>);

TEST(ReadCommandLineTest, DistTakesTheNextArgumentWhateverItHolds) {
  struct Case {
    std::string value;
    float expected;
  } cases[] = {{"2.5", 2.5f}, {"abc", 0.0f}, {"3x", 3.0f}, {"-extra", 0.0f}, {"1e-1", 0.1f}, {"0.1", 0.1f},
               {"0x2", 0.0f}, {"inf", 0.0f}};
  // A number is read as far as it goes, so "3x" gives 3 and "0x2" stops after its 0; text that
  // starts with no number gives 0. An exponent counts: "1e-1" is 0.1.
  for (const Case& c : cases) {
    ReadOutcome r = Read({"-dist", c.value, "keep"});
    ASSERT_TRUE(r.ok) << c.value;
    EXPECT_EQ(r.settings.lighting.distanceScale, c.expected) << c.value;
    EXPECT_FALSE(r.settings.lighting.extraSampling) << c.value;  // the value is never taken as an option
    EXPECT_EQ(r.fileIndex, 3);
  }
}

TEST(ReadCommandLineTest, UnknownOptionIsReportedAndSkipped) {
  ReadOutcome r = Read({"-bright", "-fast", "keep"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.standardError, "lumo: Unknown option \"-bright\"");
  EXPECT_TRUE(r.settings.lighting.fastScan);
  EXPECT_EQ(r.fileIndex, 3);
}

TEST(ReadCommandLineTest, AnythingButOneFileNameLastIsAUsageError) {
  // No line here leaves exactly one name at the end. In the last one "2" is taken as the value of
  // -dist, so nothing remains for the file name.
  const std::vector<std::string> lines[] = {{}, {"-extra"}, {"a.bsp", "b.bsp"}, {"a.bsp", "-extra"}, {"-dist"},
                                            {"-dist", "2"}};
  for (const std::vector<std::string>& line : lines) {
    std::string shown;
    for (const std::string& argument : line) shown += argument + " ";
    ReadOutcome r = Read(line);
    EXPECT_FALSE(r.ok) << shown;
    // rfind from position 0 can match only at the start, so this tests how the text begins.
    EXPECT_EQ(r.standardError.rfind("Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n", 0), 0u) << shown;
    EXPECT_EQ(r.fileIndex, -1) << shown;
  }
}

// The help lists every option the reader knows, and each of them is read
// as an option, so an option added to the table is in both or in neither.
TEST(ReadCommandLineTest, HelpAloneListsEveryOptionTheReaderKnows) {
  for (const char* help : {"--help", "-h"}) {
    ReadOutcome r = Read({help});
    EXPECT_EQ(r.outcome, CommandLineOutcome::kHelp) << help;
    EXPECT_EQ(r.standardError, "") << help;
    EXPECT_EQ(r.standardOutput.rfind("Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n", 0), 0u);
    for (const CommandLineOption& option : CommandLineOptions()) {
      // The blank after the name keeps "-v" from being found in "-vf". The usage text indents by
      // three blanks, so a match after exactly two comes from the option list.
      EXPECT_NE(r.standardOutput.find(std::string("\n  ") + option.name + " "), std::string::npos) << option.name;
      std::vector<std::string> line = {option.name};
      // Without a value, -dist would swallow "keep" and the line would be refused.
      if (option.value) line.push_back("2");
      line.push_back("keep");
      ReadOutcome read = Read(line);
      EXPECT_TRUE(read.ok) << option.name;
      EXPECT_EQ(read.standardError, "") << option.name;
    }
    for (const char* listed : {"  --help, -h ", "  LUMO_THREADS=N ", "  LUMO_PAUSE=SECONDS ", "  TERM "}) {
      EXPECT_NE(r.standardOutput.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(r.standardOutput.back(), '\n');
    // Goes from line end to line end; end - at is the length of a line without its line end.
    for (size_t at = 0, end; (end = r.standardOutput.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_LT(end - at, 80u) << r.standardOutput.substr(at, end - at);
    }
  }
  const std::vector<std::string> names = {"-extra", "-fast", "-modern", "-dist", "-v", "-vf"};
  // Stops the test on a different size, since the loop below would otherwise index past the end of
  // the span.
  ASSERT_EQ(CommandLineOptions().size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(CommandLineOptions()[k].name, names[k]);

  // Anywhere else, or beside anything, either is an unknown option.
  ReadOutcome r = Read({"-extra", "--help"});
  EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError);
  EXPECT_EQ(r.standardOutput, "");
  // The report has no line end, so the usage text follows directly on the same line.
  EXPECT_EQ(r.standardError.rfind("lumo: Unknown option \"--help\"Usage:   lumo", 0), 0u) << r.standardError;
  r = Read({"-h", "keep"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.standardError, "lumo: Unknown option \"-h\"");
}

}  // namespace
