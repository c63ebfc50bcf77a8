/*
 * Runs ReadCommandLine on made-up argument lists and checks the outcome, the settings, the index
 * of the file name and the exact text on both standard streams. Every case goes through one
 * helper, which builds a fresh argument array and settings for each call, so no case sees what
 * another has set. Most messages are compared whole, so an extra line fails a test as surely as a
 * missing one; where the usage text follows, only the start of the output is compared.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_settings.h"

namespace {

// The helper fills this by position, so the order of the members matters. After a refusal settings
// still holds what the options before it had set, while fileIndex is -1.
struct ReadOutcome {
  bool ok;
  RunSettings settings;
  int fileIndex;
  std::string standardError;
  CommandLineOutcome outcome;
  std::string standardOutput;
};

ReadOutcome Read(std::vector<std::string> arguments) {
  // The reader starts at index 1, so a program name has to stand at 0; a file name given alone
  // then has index 1.
  arguments.insert(arguments.begin(), "lumo");
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, which must not grow or move from here until
  // the reader returns. No null pointer ends the array: the reader goes by the count.
  for (std::string& a : arguments) argv.push_back(a.data());
  CommandLine line;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  CommandLineOutcome outcome = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), &line);
  // Both captures end before anything is checked, since googletest allows one capture of a stream
  // at a time and the next call starts its own.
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
  EXPECT_EQ(r.fileIndex, 3);
  EXPECT_EQ(r.standardError, "");

  // -v must leave seerFast alone, while -vf has to set both flags: it asks for the run of seer as
  // well as its fast form.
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
  // Without -dist the scale stays at 1, which leaves distances as they are.
  EXPECT_EQ(r.settings.lighting.distanceScale, 1.0f);
}

// The plain step order is a reference for the tests, no option: the
// command line's settings have no room for it.
template <typename Settings>
constexpr bool kCarriesTheStepOrder = requires(Settings s) { s.lighting.literalStepOrder; };
// Inside the template a missing member makes the requires expression false instead of stopping the
// build, so this line fails to compile only once RunSettings gains that member.
static_assert(!kCarriesTheStepOrder<RunSettings>);

// Cases that end in the usage text look for this first line alone, so the option list below it can
// change without touching them.
const char kUsageLine[] = "Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n";

// The value after "-dist" is never taken as an option or the file name; its
// leading number is the scale, and a value without one is refused.
TEST(ReadCommandLineTest, DistTakesTheLeadingNumberOfTheNextArgument) {
  // The number ends at the first character that cannot continue it: "0x2" is read as 0 followed by
  // "x2", not as hexadecimal. Zero is accepted here, unlike for -scale.
  struct Case {
    std::string value;
    float expected;
  } cases[] = {{"2.5", 2.5f}, {"3x", 3.0f}, {"0.5x", 0.5f}, {"1e-1", 0.1f}, {"0x2", 0.0f}, {"0", 0.0f}, {" 4", 4.0f}};
  for (const Case& c : cases) {
    ReadOutcome r = Read({"-dist", c.value, "keep"});
    ASSERT_TRUE(r.ok) << c.value;
    EXPECT_EQ(r.settings.lighting.distanceScale, c.expected) << c.value;
    EXPECT_EQ(r.fileIndex, 3);
    EXPECT_EQ(r.standardError, "") << c.value;
  }
  // "-extra" and "keep" are real words of a command line, yet after -dist they are consumed as its
  // value and refused for holding no number. The message stands alone, without the usage text.
  for (const char* value : {"abc", "", "-extra", "inf", "nan", " ", ".", "keep"}) {
    ReadOutcome r = Read({"-dist", value, "keep"});
    EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError) << value;
    EXPECT_EQ(r.standardError, std::string("lumo: Bad distance scale \"") + value + "\"\n") << value;
  }
}

TEST(ReadCommandLineTest, ScaleTakesOnlyAWholePositiveNumberAndNeedsModern) {
  struct Case {
    std::string value;
    // Kept as a double because 4e-300 would become 0 in a float, and the comparison is exact.
    double expected;
  } accepted[] = {{"2", 2.0}, {"0.25", 0.25}, {"1e3", 1000.0}, {"1", 1.0}, {"4e-300", 4e-300}};
  for (const Case& c : accepted) {
    // Both orders must work: the reader looks for the modern model only after the last option, not
    // when it meets -scale.
    for (const std::vector<std::string>& line : {std::vector<std::string>{"-modern", "-scale", c.value, "keep"},
                                                 std::vector<std::string>{"-scale", c.value, "-modern", "keep"}}) {
      ReadOutcome r = Read(line);
      ASSERT_TRUE(r.ok) << c.value;
      EXPECT_EQ(r.settings.lighting.scale, c.expected) << c.value;
      EXPECT_EQ(r.fileIndex, 4);
      EXPECT_EQ(r.standardError, "") << c.value;
    }
  }
  EXPECT_EQ(Read({"-modern", "keep"}).settings.lighting.scale, 1.0);

  // Each value breaks one of the conditions: "2x" and "2 " leave text behind the number, "0", "-0"
  // and "-1" are not above 0, and "" or "keep" hold no number.
  for (const char* value : {"0", "-1", "nan", "1e999", "2x", "", "inf", "-0", "2 ", "keep", "-extra"}) {
    ReadOutcome r = Read({"-modern", "-scale", value, "keep"});
    EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError) << value;
    EXPECT_EQ(r.standardError, std::string("lumo: -scale needs a positive number, not \"") + value + "\"\n")
        << value;
  }
  // As the last argument -scale gets a null value, which the message shows as an empty string.
  // This refusal comes before the check for a file name, so no usage text follows.
  ReadOutcome r = Read({"-modern", "-scale"});
  EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError);
  EXPECT_EQ(r.standardError, "lumo: -scale needs a positive number, not \"\"\n");

  // Even a scale of 1: the classic model has no scale, and the user thought
  // it had.
  for (const char* value : {"2", "1"}) {
    r = Read({"-scale", value, "keep"});
    EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError) << value;
    EXPECT_EQ(r.standardError, "lumo: -scale needs -modern\n") << value;
  }
}

TEST(ReadCommandLineTest, UnknownOptionIsReportedOnItsOwnLineAndSkipped) {
  // These lie just outside the near-miss rules: "-ext" is two letters short of "-extra", and "-vv"
  // is one letter from "-v" and "-vf", whose names are too short for that rule.
  for (const char* unknown : {"-bright", "-x", "-ext", "-vv", "-m", "-", "--", "-help", "-distance"}) {
    ReadOutcome r = Read({unknown, "-fast", "keep"});
    ASSERT_TRUE(r.ok) << unknown;
    EXPECT_EQ(r.standardError, std::string("lumo: Unknown option \"") + unknown + "\"\n");
    EXPECT_TRUE(r.settings.lighting.fastScan) << unknown;
    EXPECT_EQ(r.fileIndex, 3);
  }
}

// Another case, a second dash, or (for names of three letters or more) one
// letter added, dropped or changed: the user meant the option, and the run
// stops before it lights the map the wrong way.
TEST(ReadCommandLineTest, NearMissesStopAndNameTheOptionMeant) {
  struct Case {
    const char* argument;
    const char* meant;
  } cases[] = {{"--modern", "-modern"}, {"-Modern", "-modern"}, {"-modrn", "-modern"},  {"-moderns", "-modern"},
               {"-modarn", "-modern"},  {"--Modern", "-modern"}, {"--extra", "-extra"},  {"-extras", "-extra"},
               {"-EXTRA", "-extra"},    {"-fas", "-fast"},       {"--fast", "-fast"},    {"-dis", "-dist"},
               {"--dist", "-dist"},     {"-scal", "-scale"},     {"--scale", "-scale"},  {"-V", "-v"},
               {"--v", "-v"},           {"-VF", "-vf"},          {"--vf", "-vf"}};
  for (const Case& c : cases) {
    // The valid options on both sides show that neither an earlier good option nor a later one
    // rescues the line.
    ReadOutcome r = Read({"-fast", c.argument, "-extra", "keep"});
    EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError) << c.argument;
    EXPECT_EQ(r.standardError, std::string("lumo: Unknown option \"") + c.argument + "\"\nlumo: did you mean " +
                                   c.meant + "?\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  // The first near miss stops the reading; an unknown option before it has
  // been reported already.
  ReadOutcome r = Read({"-x", "--modern", "--extra", "keep"});
  EXPECT_EQ(r.standardError,
            "lumo: Unknown option \"-x\"\nlumo: Unknown option \"--modern\"\nlumo: did you mean -modern?\n");
}

TEST(ReadCommandLineTest, AnOptionAfterTheFileNameIsNamed) {
  // Only the first dashed argument after the file name is named: with "keep two -v -fast" the
  // search passes "two", names -v and stops. "-x" is not called unknown, since option reading
  // ended at "keep".
  struct Case {
    std::vector<std::string> line;
    const char* named;
  } cases[] = {{{"keep", "-modern"}, "-modern"},
               {{"-extra", "keep", "-x"}, "-x"},
               {{"keep", "two", "-v", "-fast"}, "-v"},
               {{"keep", "-dist", "2"}, "-dist"}};
  for (const Case& c : cases) {
    ReadOutcome r = Read(c.line);
    EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError) << c.named;
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the message and the usage line.
    EXPECT_EQ(r.standardError.rfind(std::string("lumo: options go before the map's name: \"") + c.named + "\"\n" +
                                        kUsageLine,
                                    0),
              0u)
        << r.standardError;
  }
}

TEST(ReadCommandLineTest, AnythingButOneFileNameLastIsAUsageError) {
  // A trailing -dist is accepted without a value, and the missing file name then brings the usage
  // text. In "-dist 2" the 2 is consumed as the value, so it cannot serve as the file name.
  const std::vector<std::string> lines[] = {{},       {"-extra"},     {"a.bsp", "b.bsp"},
                                            {"-dist"}, {"-dist", "2"}, {"-modern", "-scale", "2"}};
  for (const std::vector<std::string>& line : lines) {
    std::string shown;
    for (const std::string& argument : line) shown += argument + " ";
    ReadOutcome r = Read(line);
    EXPECT_FALSE(r.ok) << shown;
    EXPECT_EQ(r.standardError.rfind(kUsageLine, 0), 0u) << shown;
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
      // The line end, two spaces and the closing space pin the name to an entry of the detailed
      // list: the usage text indents by three, and "-v " cannot match "-vf".
      EXPECT_NE(r.standardOutput.find(std::string("\n  ") + option.name + " "), std::string::npos) << option.name;
      std::vector<std::string> line = {option.name};
      // Without -modern the reader would refuse -scale, however well it had read it. The value 2
      // added below suits both options that take one.
      if (line[0] == "-scale") line.insert(line.begin(), "-modern");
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
    // Measures each line without its line end, at most 79 characters. The check before it matters
    // here, as text after the last line end would go unmeasured.
    for (size_t at = 0, end; (end = r.standardOutput.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_LT(end - at, 80u) << r.standardOutput.substr(at, end - at);
    }
  }
  const std::vector<std::string> names = {"-extra", "-fast", "-modern", "-scale", "-dist", "-v", "-vf"};
  // Stops the test on a different count, so that the loop cannot index past the end of the table.
  // The order compared is the one the help prints.
  ASSERT_EQ(CommandLineOptions().size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(CommandLineOptions()[k].name, names[k]);

  // Anywhere else, or beside anything, either is an unknown option.
  ReadOutcome r = Read({"-extra", "--help"});
  EXPECT_EQ(r.outcome, CommandLineOutcome::kUsageError);
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_EQ(r.standardError.rfind(std::string("lumo: Unknown option \"--help\"\n") + kUsageLine, 0), 0u)
      << r.standardError;
  // With a file name beside it "-h" is reported and skipped like other unknown options, and the
  // run goes ahead.
  r = Read({"-h", "keep"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.standardError, "lumo: Unknown option \"-h\"\n");
}

}  // namespace
