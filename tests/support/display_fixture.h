#pragma once

// A display on an in-memory console, as the tests of the console layer and
// the driver use it: no terminal, no pauses, and a clock the test sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "memory_disk.h"
#include "program_support.h"
#include "screen_pictures.h"
#include "test_interrupt.h"

struct DisplayFixture {
  // The two progress bars.
  enum class Bar { kMain, kSub };

  Console console;
  int32_t now = 1000000;  // the calendar second the display reads
  Display display;

  // interrupt is what the display's safe points ask.
  explicit DisplayFixture(const InterruptCheck& interrupt = NoInterrupt())
      : display(console, DisplayTime{[this] { return now; }, SystemDisplayTime().sleep}, interrupt) {
    display.SetPauseMilliseconds(0);
  }

  // Set up as a run does; the clock line shows the header.
  void Setup() { EXPECT_TRUE(display.SetupScreen().ok()); }

  // Redraws the clock line as if elapsed seconds had passed since the setup.
  void ShowClockAfter(int32_t elapsed, int32_t setupSecond) {
    now = setupSecond + elapsed;
    EXPECT_TRUE(display.UpdateClock().ok());
  }

  // Whether the bar shows value: its cells filled as value fills them, and
  // value taken as the one last drawn, so that setting the bar to it again
  // draws nothing. The bar's cells are marked, the bar set to value, and the
  // cells read and put back.
  bool ShowsBar(Bar bar, int32_t value) {
    const int column = bar == Bar::kMain ? 2 : 40;
    const int row = bar == Bar::kMain ? 2 : 3;
    const int cells = bar == Bar::kMain ? 76 : 38;
    const int filled = std::clamp(value, 0, 256) * cells / 256;
    const std::string drawn = Text(row, column, column + cells - 1);
    if (drawn != std::string(filled, '#') + std::string(cells - filled, '-')) return false;
    std::vector<ConsoleCell> kept;
    for (int c = column; c < column + cells; ++c) {
      kept.push_back(console.ReadCell(c, row));
      console.WriteCell(c, row, {'x', 0});
    }
    EXPECT_TRUE((bar == Bar::kMain ? display.SetProgress(value) : display.SetSubProgress(value)).ok());
    const bool redrawn = Text(row, column, column + cells - 1) != std::string(cells, 'x');
    for (int c = column; c < column + cells; ++c) console.WriteCell(c, row, kept[c - column]);
    return !redrawn;
  }

  // The row the next message line goes on, found by writing one (in a full
  // window, the last row once it has scrolled); the line is also copied to
  // the log, if there is one.
  int NextMessageRow() {
    EXPECT_TRUE(display.PrintMessage("next line").ok());
    for (int row = 5; row <= 22; ++row) {
      if (Text(row, 4, 12) == "next line") return row;
    }
    return -1;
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
