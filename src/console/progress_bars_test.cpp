/*
 * Checks how bar values turn into filled cells, and that a repeated value skips the drawing but
 * not the clock.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/display_test_support.h"
#include "console/markup.h"

namespace {

TEST(ProgressBarTest, FilledCellsForEachValue) {
  StartFreshDisplay();
  // Filled cells are value * 76 / 256 rounded down: 3 gives 0, 4 gives 1. 300 is remembered as
  // 256.
  struct {
    int32_t value;
    int filled;
    int32_t remembered;
  } const cases[] = {{300, 76, 256}, {255, 75, 255}, {3, 0, 3}, {4, 1, 4}, {128, 38, 128}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SetProgress(c.value);
    EXPECT_EQ(ScreenText(2, 1, 78), " " + std::string(c.filled, '#') + std::string(76 - c.filled, '-') + " ");
    EXPECT_EQ(ScreenForeColors(2, 2, 77), std::string(c.filled, 'a') + std::string(76 - c.filled, '9'));
    EXPECT_EQ(lastProgress, c.remembered);
  }

  SetSubProgress(300);
  EXPECT_EQ(ScreenText(3, 39, 78), " " + std::string(38, '#') + " ");
  SetSubProgress(19);
  // 19 * 38 / 256 is 2.8, so two cells are filled.
  EXPECT_EQ(ScreenText(3, 39, 78), " " + std::string(2, '#') + std::string(36, '-') + " ");
}

TEST(ProgressBarTest, UnchangedBarValueDrawsNothingButStillUpdatesTheClock) {
  StartFreshDisplay();
  SetProgress(300);
  // Overwrites the bar so that a redraw would show; 300 was stored as 256, so the next call sees
  // no change.
  FillCells(2, 2, 76, 1, 'x');
  startTime -= 7;
  lastClockTime = -1;
  SetProgress(256);
  EXPECT_EQ(ScreenText(2, 2, 77), std::string(76, 'x'));
  EXPECT_NE(lastClockTime, -1);
  EXPECT_EQ(ScreenText(3, 16, 23), "00:00:0" + std::to_string(lastClockTime - startTime));
}

}  // namespace
