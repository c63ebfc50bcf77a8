#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "common/signals.h"
#include "display_fixture.h"
#include "test_interrupt.h"

namespace {

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The display with the run's signal handlers and the process's flag; no
// interrupt outlives a test.
struct InterruptTest : ::testing::Test {
  DisplayFixture screen{ProcessInterrupt()};
  Display& display = screen.display;

  void SetUp() override {
    InstallSignalHandlers();
    ClearInterrupt();
    screen.Setup();
  }
  void TearDown() override { ClearInterrupt(); }
};

TEST_F(InterruptTest, PauseLastsItsLengthAndIsCounted) {
  display.SetPauseMilliseconds(120);
  auto start = Clock::now();
  EXPECT_TRUE(display.Pause().ok());
  long took = MillisecondsSince(start);
  EXPECT_EQ(display.pauseCount(), 1);
  EXPECT_GE(took, 120);
  EXPECT_LT(took, 5000);

  display.SetPauseMilliseconds(0);
  EXPECT_TRUE(display.Pause().ok());
  EXPECT_EQ(display.pauseCount(), 2);
}

TEST_F(InterruptTest, PauseEndsSoonAfterEitherSignal) {
  display.SetPauseMilliseconds(60000);
  for (int signalNumber : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    ClearInterrupt();
    auto start = Clock::now();
    std::thread signaller([signalNumber] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(getpid(), signalNumber);
    });
    Status status = display.Pause();
    long took = MillisecondsSince(start);
    signaller.join();
    EXPECT_TRUE(status.interrupted());
    EXPECT_GE(took, 100);
    EXPECT_LT(took, 10000);
  }
}

TEST(DisplayInterruptTest, SafePointsReportTheInterruptWhileItIsPending) {
  TestInterrupt interrupt;
  DisplayFixture screen(interrupt);
  Display& display = screen.display;
  screen.Setup();
  MemoryLog log;
  display.SetLog(&log.file);
  interrupt.Raise();

  // The line is drawn and logged before its clock check sees the interrupt.
  EXPECT_TRUE(display.PrintMessage("last line").interrupted());
  EXPECT_EQ(screen.Text(5, 4, 12), "last line");
  EXPECT_EQ(log.Text(), "\tlast line\n");
  EXPECT_TRUE(display.PrintWarning("warned").interrupted());
  EXPECT_TRUE(display.SetProgress(128).interrupted());
  EXPECT_TRUE(display.SetSubProgress(128).interrupted());
  EXPECT_TRUE(display.UpdateClock().interrupted());
  EXPECT_TRUE(display.Pause().interrupted());
  // The memory figure looks only when it jumps and redraws the clock.
  EXPECT_TRUE(display.CountMemory(16).ok());
  EXPECT_TRUE(display.CountMemory(200000).interrupted());

  interrupt.Clear();
  // Both blocks were counted, headers and all: 200024 bytes.
  screen.now += 1;
  EXPECT_TRUE(display.UpdateClock().ok());
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:01     195 Kbytes");
  EXPECT_TRUE(display.PrintMessage("goes on").ok());
  EXPECT_TRUE(display.SetProgress(256).ok());
}

// The display asks the check it was given, not the process's flag.
TEST_F(InterruptTest, TheProcessFlagStopsOnlyADisplayThatAsksIt) {
  DisplayFixture other;
  other.Setup();
  std::raise(SIGINT);
  ASSERT_TRUE(InterruptPending());
  EXPECT_TRUE(display.UpdateClock().interrupted());
  EXPECT_TRUE(other.display.UpdateClock().ok());
  ClearInterrupt();
}

}  // namespace
