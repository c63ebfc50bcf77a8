#pragma once

// A display on an in-memory console, as the tests of the console layer and
// the driver use it: no terminal, no pauses, and a clock the test sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "memory_disk.h"
#include "program_support.h"
#include "screen_pictures.h"
#include "test_interrupt.h"

struct DisplayFixture {
  Console console;
  Display display;
  int32_t now = 1000000;  // the calendar second the display reads

  // interrupt is what the display's safe points ask.
  explicit DisplayFixture(const InterruptCheck& interrupt = NoInterrupt()) : display(console, interrupt) {
    display.SetClock([this] { return now; });
    display.SetPauseMilliseconds(0);
  }

  // Set up as a run does; the clock line shows the header.
  void Setup() { EXPECT_TRUE(display.SetupScreen().ok()); }

  // Redraws the clock line as if elapsed seconds had passed since the setup.
  void ShowClockAfter(int32_t elapsed, int32_t setupSecond) {
    now = setupSecond + elapsed;
    EXPECT_TRUE(display.UpdateClock().ok());
  }

  std::string Text(int row, int left = 0, int right = kConsoleColumns - 1) const {
    return ScreenText(console, row, left, right);
  }
  std::string ForeColors(int row, int left = 0, int right = kConsoleColumns - 1) const {
    return ScreenForeColors(console, row, left, right);
  }
  std::string BackColors(int row, int left = 0, int right = kConsoleColumns - 1) const {
    return ScreenBackColors(console, row, left, right);
  }
};

// A log in memory whose text a test can read back: what was flushed.
struct MemoryLog {
  std::string text;
  StringLog file{text};
  std::string Text() const { return text; }
};
