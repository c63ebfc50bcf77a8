#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_settings.h"

namespace {

struct Settings {
  int extra, fast, seer, seerFastFlag;
  float dist;
  int fileIndex;
};

Settings Read(std::vector<std::string> arguments) {
  extraSampling = fastScan = runSeer = seerFast = 0;
  distanceScale = 1.0f;
  arguments.insert(arguments.begin(), "lumo");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  int index = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
  return {extraSampling, fastScan, runSeer, seerFast, distanceScale, index};
}

// The run settings are process-wide: leave them as a fresh process has them.
class ReadCommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override { Read({"keep"}); }
};

TEST_F(ReadCommandLineTest, OptionsSetTheRunSettings) {
  Settings s = Read({"-extra", "-fast", "keep"});
  EXPECT_EQ(s.extra, 1);
  EXPECT_EQ(s.fast, 1);
  EXPECT_EQ(s.seer, 0);
  EXPECT_EQ(s.fileIndex, 3);

  s = Read({"-v", "keep"});
  EXPECT_EQ(s.seer, 1);
  EXPECT_EQ(s.seerFastFlag, 0);

  s = Read({"-vf", "keep"});
  EXPECT_EQ(s.seer, 1);
  EXPECT_EQ(s.seerFastFlag, 1);

  s = Read({"keep"});
  EXPECT_EQ(s.extra + s.fast + s.seer + s.seerFastFlag, 0);
  EXPECT_EQ(s.dist, 1.0f);
}

TEST_F(ReadCommandLineTest, DistTakesTheNextArgumentWhateverItHolds) {
  struct Case {
    std::string value;
    float expected;
  } cases[] = {{"2.5", 2.5f}, {"abc", 0.0f}, {"3x", 3.0f}, {"-extra", 0.0f}, {"1e-1", 0.1f}, {"0.1", 0.1f},
               {"0x2", 0.0f}, {"inf", 0.0f}};
  for (const Case& c : cases) {
    Settings s = Read({"-dist", c.value, "keep"});
    EXPECT_EQ(s.dist, c.expected) << c.value;
    EXPECT_EQ(s.extra, 0) << c.value;  // the value is never taken as an option
    EXPECT_EQ(s.fileIndex, 3);
  }
}

}  // namespace
