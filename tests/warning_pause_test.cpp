// The pause after each warning is for someone watching the display: a
// second while the display is shown, none without it, judged at each
// warning; LUMO_PAUSE sets it either way. Nothing else changes with it: the
// map, the log and the lines on standard output stay the same.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "common/disk.h"
#include "console/terminal.h"
#include "driver/pause_setting.h"
#include "driver/run.h"
#include "memory_disk.h"
#include "program_support.h"
#include "test_interrupt.h"
#include "tmux_pane.h"
#include "warning_scene.h"

namespace {

// The pauses of kTwoWarningScene: one after each of its warnings.
constexpr int kWarningPauses = 2;

struct Lit {
  int status;
  std::string map;
  std::string log;
  std::string output;
  std::vector<int32_t> sleeps;  // each slice of every pause, in milliseconds

  int32_t slept() const {
    int32_t total = 0;
    for (int32_t milliseconds : sleeps) total += milliseconds;
    return total;
  }
};

// Lights a fresh copy of the warning scene in-process with the pause that
// pauseText gives, drawn on terminal when one is given; the pause's sleeps
// are recorded, not slept, and each is first shown to onSleep.
Lit LightInProcess(const char* pauseText, Terminal* terminal = nullptr,
                   const std::function<void()>& onSleep = nullptr) {
  BuiltMap built = BuildSceneMap(kTwoWarningScene);
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  MemoryDisk disk;
  disk.SetFile(built.mapPath, ReadFileBytes(built.mapPath));
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  Lit lit{};
  RunEnvironment environment{disk, terminal, output};
  environment.errors = errors;
  EXPECT_TRUE(PauseMillisecondsFromText(pauseText, &environment.pauseMilliseconds));
  environment.sleep = [&lit, onSleep](int32_t milliseconds) {
    if (onSleep) onSleep();
    lit.sleeps.push_back(milliseconds);
  };
  RunSettings settings;
  lit.status = RunLumo(settings, built.mapPath.c_str(), environment);
  lit.output = WithoutClockTimes(StreamText(output));
  std::fclose(output);
  std::fclose(errors);
  std::string logPath = built.logPath();
  lit.map = disk.FileText(built.mapPath);
  lit.log = WithoutClockTimes(disk.FileText(logPath));
  return lit;
}

TEST(WarningPauseTest, WithoutADisplayNoPauseUnlessAsked) {
  const Lit unasked = LightInProcess(nullptr);
  const Lit none = LightInProcess("0");
  const Lit asked = LightInProcess("1.6");

  ASSERT_EQ(unasked.status, 0) << unasked.output;
  EXPECT_NE(unasked.log.find("*** Too many light styles on a face\n"), std::string::npos) << unasked.log;
  EXPECT_NE(unasked.log.find("***           unmatched target.\n"), std::string::npos) << unasked.log;
  EXPECT_TRUE(unasked.sleeps.empty()) << unasked.sleeps.size() << " sleeps without a display";
  EXPECT_TRUE(none.sleeps.empty()) << none.sleeps.size() << " sleeps with LUMO_PAUSE=0";
  EXPECT_EQ(asked.slept(), kWarningPauses * 1600) << "LUMO_PAUSE=1.6 after each warning";

  for (const Lit* other : {&none, &asked}) {
    EXPECT_EQ(other->status, unasked.status);
    EXPECT_TRUE(other->map == unasked.map) << "the maps differ";
    EXPECT_EQ(other->log, unasked.log);
    EXPECT_EQ(other->output, unasked.output);
  }
}

// The display drawn on a real terminal, a tmux pane's: a second after each
// warning, unless LUMO_PAUSE says otherwise. A resize that leaves the pane
// too small for the display takes the pause away from the next warning.
TEST(WarningPauseTest, WithTheDisplayOnATerminalASecondAfterEachWarning) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  const Lit plain = LightInProcess("0");
  struct Case {
    const char* what;
    const char* pauseText;
    bool shrinkAtFirstPause;
    std::vector<int32_t> pauses;  // the milliseconds slept after each warning
  } const cases[] = {
      {"unset", nullptr, false, {1000, 1000}},
      {"LUMO_PAUSE=0.25", "0.25", false, {250, 250}},
      {"shrunk to 60 x 20 during the first pause", nullptr, true, {1000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pane pane(100, 30, "sleep 600");
    std::string tty = pane.Query("#{pane_tty}");
    tty.erase(tty.find_last_not_of("\n") + 1);
    const int descriptor = open(tty.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0) << tty;
    Terminal terminal(descriptor, NoInterrupt());

    bool shrunk = false;
    const Lit lit = LightInProcess(c.pauseText, &terminal, [&] {
      if (!c.shrinkAtFirstPause || shrunk) return;
      pane.Resize(60, 20);
      std::raise(SIGWINCH);  // as the terminal would send it to a run it belongs to
      shrunk = true;
    });
    terminal.Release();

    ASSERT_EQ(lit.status, 0) << lit.output;
    int32_t expected = 0;
    for (int32_t milliseconds : c.pauses) expected += milliseconds;
    EXPECT_EQ(lit.slept(), expected);
    EXPECT_TRUE(lit.map == plain.map) << "the maps differ";
    EXPECT_EQ(lit.log, plain.log);
    EXPECT_EQ(lit.output, plain.output);
  }
}

// The binary reads the variable: a bad value is said on standard error and
// the default stays; a good one sets the pause. Only lower bounds of the run
// time are checked, so a slow machine cannot fail the test.
TEST(WarningPauseTest, TheBinaryTakesLumoPauseAndSaysWhenItCannot) {
  struct Case {
    const char* value;
    const char* note;
    double leastSeconds;
  } const cases[] = {
      {"abc",
       "lumo: LUMO_PAUSE=abc is not a number of seconds from 0 to 3600; pausing 1 second after each warning while "
       "the display is shown, none without it\n",
       0},
      {"1.6", "", kWarningPauses * 1.6},
  };
  std::vector<Lit> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BuiltMap built = BuildSceneMap(kTwoWarningScene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    auto start = std::chrono::steady_clock::now();
    ProgramResult run = RunLumo({built.mapPath}, "", {std::string("LUMO_PAUSE=") + c.value});
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitStatus, 0);
    std::string logPath = built.logPath();
    EXPECT_EQ(run.standardError, c.note + ("lumo: 2 warnings; see " + logPath + "\n"));
    EXPECT_GE(took.count(), c.leastSeconds);
    results.push_back({run.exitStatus, ReadFileBytes(built.mapPath), WithoutClockTimes(ReadFileBytes(logPath)),
                       WithoutClockTimes(run.standardOutput), {}});
  }
  for (const Lit& result : results) {
    EXPECT_TRUE(result.map == results[0].map);
    EXPECT_EQ(result.log, results[0].log);
    EXPECT_EQ(result.output, results[0].output);
  }
  EXPECT_EQ(results[0].output, "Lumo completed successfully.  Elapsed time: hh:mm:ss\n");
}

}  // namespace
