/*
 * Checks the display as it stands right after setup, before a run has reported anything. The test
 * compares the characters of each row first, then the colours, then the variables that later
 * updates start from. Expected rows are put together from code page 437 bytes, one byte to a cell,
 * so each comes to 80.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/display_test_support.h"
#include "console/markup.h"

namespace {

const std::string kH(1, '\xc4');  // horizontal line
const std::string kV(1, '\xb3');  // vertical line

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ScreenLayoutTest, FrameSeparatorsClockHeaderAndEmptyBars) {
  StartFreshDisplay();
  ASSERT_EQ(lastClockTime, startTime);

  EXPECT_EQ(ScreenText(0), "\xda" + Repeat(kH, 78) + "\xbf");
  EXPECT_EQ(ScreenText(1), kV + std::string(78, ' ') + kV);
  EXPECT_EQ(ScreenText(2), kV + " " + std::string(76, '-') + " " + kV);
  // 39 characters of clock and memory text, 38 dashes and a blank fill the 78 cells between the
  // frame lines.
  EXPECT_EQ(ScreenText(3), kV + " Elapsed time: 00:00:00       0 Kbytes " + std::string(38, '-') + " " + kV);
  EXPECT_EQ(ScreenText(4), kV + Repeat(kH, 78) + kV);
  for (int row = 5; row <= 22; ++row) {
    EXPECT_EQ(ScreenText(row), kV + std::string(44, ' ') + kV + std::string(33, ' ') + kV) << row;
  }
  EXPECT_EQ(ScreenText(23), "\xc0" + Repeat(kH, 78) + "\xd9");
  EXPECT_EQ(ScreenText(24), std::string(80, ' '));

  // Blue background over rows 0 to 23; white frame and separators.
  for (int row = 0; row <= 23; ++row) EXPECT_EQ(ScreenBackColors(row), std::string(80, '1')) << row;
  EXPECT_EQ(ScreenForeColors(0), std::string(80, 'f'));
  EXPECT_EQ(ScreenForeColors(4), std::string(80, 'f'));
  EXPECT_EQ(ScreenForeColors(12, 45, 45), "f");
  // Bars light blue; clock header: label yellow, time and blanks green, "0 " yellow, "Kbytes " white.
  EXPECT_EQ(ScreenForeColors(2, 2, 77), std::string(76, '9'));
  // The runs cover columns 2 to 77: 14 + 15 + 2 + 7 + 38 = 76 cells.
  EXPECT_EQ(ScreenForeColors(3, 2, 77), std::string(14, 'e') + std::string(15, 'a') + "ee" + std::string(7, 'f') +
                                            std::string(38, '9'));
  EXPECT_EQ(messageRow, 5);
  EXPECT_EQ(lastProgress, 0);
  EXPECT_EQ(lastSubProgress, 0);
  EXPECT_FALSE(consoleCursorVisible);
}

}  // namespace
