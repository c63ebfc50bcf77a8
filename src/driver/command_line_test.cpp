#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_settings.h"

namespace {

struct ReadOutcome {
  bool ok;
  RunSettings settings;
  int fileIndex;
  std::string standardError;
};

ReadOutcome Read(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "lumo");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  ReadOutcome outcome{false, RunSettings(), -1, ""};
  testing::internal::CaptureStderr();
  outcome.ok = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), &outcome.settings, &outcome.fileIndex);
  outcome.standardError = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(ReadCommandLineTest, OptionsSetTheRunSettings) {
  ReadOutcome r = Read({"-extra", "-fast", "keep"});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.settings.lighting.extraSampling);
  EXPECT_TRUE(r.settings.lighting.fastScan);
  EXPECT_FALSE(r.settings.runSeer);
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
               r.settings.seerFast || r.settings.lighting.literalStepOrder);
  EXPECT_EQ(r.settings.lighting.distanceScale, 1.0f);
}

TEST(ReadCommandLineTest, DistTakesTheNextArgumentWhateverItHolds) {
  struct Case {
    std::string value;
    float expected;
  } cases[] = {{"2.5", 2.5f}, {"abc", 0.0f}, {"3x", 3.0f}, {"-extra", 0.0f}, {"1e-1", 0.1f}, {"0.1", 0.1f},
               {"0x2", 0.0f}, {"inf", 0.0f}};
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
  const std::vector<std::string> lines[] = {{}, {"-extra"}, {"a.bsp", "b.bsp"}, {"a.bsp", "-extra"}, {"-dist"},
                                            {"-dist", "2"}};
  for (const std::vector<std::string>& line : lines) {
    std::string shown;
    for (const std::string& argument : line) shown += argument + " ";
    ReadOutcome r = Read(line);
    EXPECT_FALSE(r.ok) << shown;
    EXPECT_EQ(r.standardError.rfind("Usage:   lumo [-extra] [-dist #] [-v] [-vf] bspfile\n", 0), 0u) << shown;
    EXPECT_EQ(r.fileIndex, -1) << shown;
  }
}

}  // namespace
