/*
 * Sets the two progress bars and checks the cells drawn, their colours and the value remembered
 * for each. Values are held to the range 0 to 256, and a bar is drawn again only when the value so
 * held changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/cell_drawing.h"
#include "display_fixture.h"

namespace {

// A bar's cells with the blank on each side. Appended, not added up from a
// literal and a temporary string, on which GCC 12 warns falsely (-Wrestrict).
std::string BarCells(int filled, int width) {
  std::string cells = " ";
  // The filled count must lie from 0 to width, as append takes unsigned counts; 2 of 5 gives two #
  // and three -, with a blank at each end.
  cells.append(filled, '#').append(width - filled, '-').append(" ");
  return cells;
}

TEST(ProgressBarTest, FilledCellsForEachValue) {
  DisplayFixture screen;
  screen.Setup();
  // The expected count is the held value * 76 / 256, rounded down: 255 gives 75.7, so 75, and 3
  // gives 0.89, so 0.
  struct {
    int32_t value;
    int filled;
    int32_t remembered;
  } const cases[] = {{300, 76, 256}, {255, 75, 255}, {3, 0, 3}, {4, 1, 4}, {128, 38, 128}, {0, 0, 0}, {-5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(screen.display.SetProgress(c.value).ok());
    EXPECT_EQ(screen.Text(2, 1, 78), BarCells(c.filled, 76));
    EXPECT_EQ(screen.ForeColors(2, 2, 77), std::string(c.filled, 'a') + std::string(76 - c.filled, '9'));
    EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kMain, c.remembered));
  }

  EXPECT_TRUE(screen.display.SetSubProgress(300).ok());
  EXPECT_EQ(screen.Text(3, 39, 78), BarCells(38, 38));
  EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kSub, 256));
  EXPECT_TRUE(screen.display.SetSubProgress(19).ok());
  // The second bar has 38 cells, and 19 * 38 / 256 is 2.8, so 2 are filled.
  EXPECT_EQ(screen.Text(3, 39, 78), BarCells(2, 38));
  EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kSub, 19));
  // The main bar is left as it was.
  EXPECT_EQ(screen.Text(2, 2, 77), std::string(76, '-'));
}

TEST(ProgressBarTest, UnchangedBarValueDrawsNothingButStillUpdatesTheClock) {
  DisplayFixture screen;
  screen.Setup();
  EXPECT_TRUE(screen.display.SetProgress(300).ok());
  FillCells(screen.console, 2, 2, 76, 1, 'x');
  screen.now += 7;
  // The 300 was remembered as 256, so this is no change and the x marks stay.
  EXPECT_TRUE(screen.display.SetProgress(256).ok());
  EXPECT_EQ(screen.Text(2, 2, 77), std::string(76, 'x'));
  EXPECT_EQ(screen.display.ElapsedAtLastClock(), 7);
  EXPECT_EQ(screen.Text(3, 16, 23), "00:00:07");
}

}  // namespace
