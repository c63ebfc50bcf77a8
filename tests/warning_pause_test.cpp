// LUMO_PAUSE sets the length of the pause after each warning and nothing
// else: the map, the log and the lines on standard output stay the same.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tools/mapbuild/mapbuild_probe.h"
#include "common/disk.h"
#include "driver/pause_setting.h"
#include "driver/run.h"
#include "program_support.h"

namespace {

// A light aimed at nothing (one warning in three lines, one pause) and a
// floor under five styles (one warning, one pause).
const char kWarningScene[] =
    "world 0 0 0 128 128 256\n"
    "light 64 64 8 40\n"
    "light 60 64 8 40 style 1\n"
    "light 68 64 8 40 style 2\n"
    "light 64 60 8 40 style 3\n"
    "light 64 68 8 40 style 4 target nowhere\n";
constexpr int kWarningPauses = 2;

struct Lit {
  int status;
  std::string map;
  std::string log;
  std::string output;
};

// Lights a fresh copy of the warning scene in-process with the pause that
// pauseText gives; the pause's sleeps are recorded, not slept.
Lit LightInProcess(const char* pauseText, std::vector<int32_t>* sleeps) {
  BuiltMap built = BuildSceneMap(kWarningScene);
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  PosixDisk disk;
  std::FILE* output = std::tmpfile();
  RunEnvironment environment{disk, nullptr, output};
  EXPECT_TRUE(PauseMillisecondsFromText(pauseText, &environment.pauseMilliseconds));
  environment.sleep = [sleeps](int32_t milliseconds) { sleeps->push_back(milliseconds); };
  RunSettings settings;
  int status = RunLumo(settings, built.mapPath.c_str(), environment);
  std::string lines = StreamText(output);
  std::fclose(output);
  std::string logPath = built.mapPath.substr(0, built.mapPath.size() - 4) + ".log";
  return {status, ReadFileBytes(built.mapPath), WithoutClockTimes(ReadFileBytes(logPath)), WithoutClockTimes(lines)};
}

TEST(WarningPauseTest, NoPauseGivesTheSameMapLogAndLinesWithoutSleeping) {
  std::vector<int32_t> defaultSleeps, noSleeps;
  Lit paused = LightInProcess(nullptr, &defaultSleeps);
  Lit unpaused = LightInProcess("0", &noSleeps);

  ASSERT_EQ(paused.status, 0) << paused.output;
  EXPECT_NE(paused.log.find("*** Too many light styles on a face\n"), std::string::npos) << paused.log;
  EXPECT_NE(paused.log.find("***           unmatched target.\n"), std::string::npos) << paused.log;
  int32_t slept = 0;
  for (int32_t milliseconds : defaultSleeps) slept += milliseconds;
  EXPECT_EQ(slept, kWarningPauses * 1000) << "a second after each warning by default";

  EXPECT_EQ(unpaused.status, paused.status);
  EXPECT_TRUE(unpaused.map == paused.map) << "the maps differ";
  EXPECT_EQ(unpaused.log, paused.log);
  EXPECT_EQ(unpaused.output, paused.output);
  EXPECT_TRUE(noSleeps.empty()) << noSleeps.size() << " sleeps with LUMO_PAUSE=0";
}

// The binary reads the variable: a bad value is said on standard error and
// the pause stays a second; a good one sets the pause. Only lower bounds of
// the run time are checked, so a slow machine cannot fail the test.
TEST(WarningPauseTest, TheBinaryTakesLumoPauseAndSaysWhenItCannot) {
  struct Case {
    const char* value;
    const char* note;
    double leastSeconds;
  } const cases[] = {
      {"abc", "lumo: LUMO_PAUSE=abc is not a number of seconds from 0 to 3600; pausing 1 second after each warning\n",
       kWarningPauses * 1.0},
      {"1.6", "", kWarningPauses * 1.6},
  };
  std::vector<Lit> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BuiltMap built = BuildSceneMap(kWarningScene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    auto start = std::chrono::steady_clock::now();
    ProgramResult run = RunLumo({built.mapPath}, "", {std::string("LUMO_PAUSE=") + c.value});
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, c.note);
    EXPECT_GE(took.count(), c.leastSeconds);
    std::string logPath = built.mapPath.substr(0, built.mapPath.size() - 4) + ".log";
    results.push_back({run.exitStatus, ReadFileBytes(built.mapPath), WithoutClockTimes(ReadFileBytes(logPath)),
                       WithoutClockTimes(run.standardOutput)});
  }
  for (const Lit& result : results) {
    EXPECT_TRUE(result.map == results[0].map);
    EXPECT_EQ(result.log, results[0].log);
    EXPECT_EQ(result.output, results[0].output);
  }
  EXPECT_EQ(results[0].output, "Lumo completed successfully.  Elapsed time: hh:mm:ss\n");
}

}  // namespace
