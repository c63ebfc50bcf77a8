/*
 * Checks the two halves of interrupt handling: the signal handler only sets interruptPending, and
 * CheckInterrupt later ends the run. The abort cases run in a child process, which sends its
 * stdout to a file, so that the parent can check the exit status and then the bytes left behind.
 */
#include "console/interrupt.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/display_test_support.h"
#include "console/screen.h"
#include "program_support.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(InterruptTest, BothSignalsOnlyRaiseTheFlagAfterSetup) {
  StartFreshDisplay();
  for (int signal : {SIGINT, SIGQUIT}) {
    interruptPending = 0;
    // Without the handler installed during set-up, the default action of either signal would end
    // the test program here.
    std::raise(signal);
    EXPECT_EQ(interruptPending, 1) << signal;
  }
  interruptPending = 0;
  CheckInterrupt();  // nothing pending: returns
}

TEST(InterruptTest, PauseLastsItsLengthAndIsCounted) {
  interruptPending = 0;
  pauseMilliseconds = 120;
  int before = pauseCount;
  auto start = Clock::now();
  PauseOneSecond();
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // The length is a global, so the usual second is put back for later tests.
  pauseMilliseconds = 1000;
  EXPECT_EQ(pauseCount, before + 1);
  // 120 ms is slept as six slices of 20 ms; the upper bound is wide to allow for a busy machine.
  EXPECT_GE(took, 120);
  EXPECT_LT(took, 5000);
}

TEST(InterruptDeathTest, AbortLineAfterFlushingAndClosingTheLog) {
  std::string dir = MakeTempDir();
  std::string outPath = dir + "/stdout.txt";
  std::string logPath = dir + "/run.log";
  // The abort calls exit(-1), which the parent sees as 255; 3 means stdout could not be
  // redirected, 4 that the run was not aborted.
  EXPECT_EXIT(
      {
        if (!std::freopen(outPath.c_str(), "w", stdout)) std::_Exit(3);
        StartFreshDisplay();
        logFile = std::fopen(logPath.c_str(), "a");
        PrintMessage("before");
        std::fputs("still buffered\n", logFile);
        std::printf("earlier output\n");
        startTime -= 5;
        std::raise(SIGINT);
        PrintMessage("last line");  // logged, then its clock refresh aborts the run
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(ReadFileBytes(outPath), "earlier output\nCtrl+C hit.  Aborting compile after 00:00:05.\n");
  // The buffered text survives because CheckInterrupt flushes and closes the log before it exits.
  EXPECT_EQ(ReadFileBytes(logPath), "\tbefore\nstill buffered\n\tlast line\n");
}

TEST(InterruptDeathTest, PauseEndsSoonAfterTheSignal) {
  std::string dir = MakeTempDir();
  std::string outPath = dir + "/stdout.txt";
  auto start = Clock::now();
  EXPECT_EXIT(
      {
        if (!std::freopen(outPath.c_str(), "w", stdout)) std::_Exit(3);
        StartFreshDisplay();
        pauseMilliseconds = 60000;
        std::thread([] {
          // The delay gives the main thread time to enter the pause, so the signal arrives in the
          // middle of it.
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          kill(getpid(), SIGQUIT);
        }).detach();
        PauseOneSecond();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
  // rfind from position 0 tests for a prefix; the last digit of the seconds is left open.
  EXPECT_EQ(ReadFileBytes(outPath).rfind("Ctrl+C hit.  Aborting compile after 00:00:0", 0), 0u);
}

}  // namespace
