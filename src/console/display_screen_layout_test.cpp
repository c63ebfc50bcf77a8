#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"

namespace {

const std::string kH(1, '\xc4');  // horizontal line
const std::string kV(1, '\xb3');  // vertical line

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The top or bottom line of the frame. Appended, not added up from a
// literal and a temporary string, on which GCC 12 warns falsely (-Wrestrict).
std::string FrameLine(char leftCorner, char rightCorner) {
  return std::string(1, leftCorner).append(Repeat(kH, 78)).append(1, rightCorner);
}

TEST(ScreenLayoutTest, FrameSeparatorsClockHeaderAndEmptyBars) {
  DisplayFixture screen;
  screen.Setup();
  ASSERT_EQ(screen.display.ElapsedAtLastClock(), 0);

  EXPECT_EQ(screen.Text(0), FrameLine('\xda', '\xbf'));
  EXPECT_EQ(screen.Text(1), kV + std::string(78, ' ') + kV);
  EXPECT_EQ(screen.Text(2), kV + " " + std::string(76, '-') + " " + kV);
  EXPECT_EQ(screen.Text(3), kV + " Elapsed time: 00:00:00       0 Kbytes " + std::string(38, '-') + " " + kV);
  EXPECT_EQ(screen.Text(4), kV + Repeat(kH, 78) + kV);
  for (int row = 5; row <= 22; ++row) {
    EXPECT_EQ(screen.Text(row), kV + std::string(44, ' ') + kV + std::string(33, ' ') + kV) << row;
  }
  EXPECT_EQ(screen.Text(23), FrameLine('\xc0', '\xd9'));
  EXPECT_EQ(screen.Text(24), std::string(80, ' '));

  // Blue background over rows 0 to 23; white frame and separators.
  for (int row = 0; row <= 23; ++row) EXPECT_EQ(screen.BackColors(row), std::string(80, '1')) << row;
  EXPECT_EQ(screen.ForeColors(0), std::string(80, 'f'));
  EXPECT_EQ(screen.ForeColors(4), std::string(80, 'f'));
  EXPECT_EQ(screen.ForeColors(12, 45, 45), "f");
  // Bars light blue; clock header: label yellow, time and blanks green, "0 " yellow, "Kbytes " white.
  EXPECT_EQ(screen.ForeColors(2, 2, 77), std::string(76, '9'));
  EXPECT_EQ(screen.ForeColors(3, 2, 77), std::string(14, 'e') + std::string(15, 'a') + "ee" + std::string(7, 'f') +
                                             std::string(38, '9'));
  EXPECT_FALSE(screen.console.cursorVisible());
  EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kMain, 0));
  EXPECT_TRUE(screen.ShowsBar(DisplayFixture::Bar::kSub, 0));
  EXPECT_EQ(screen.NextMessageRow(), 5);
}

TEST(ScreenLayoutTest, TitleAndMapName) {
  DisplayFixture screen;
  screen.Setup();
  screen.display.ShowTitle();
  screen.display.ShowMapName("maps/e1m1.bsp");
  EXPECT_EQ(screen.Text(1, 1, 24), " Lumo -  maps/e1m1.bsp  ");
  // "Lumo" white, " -" light blue, the name green.
  EXPECT_EQ(screen.ForeColors(1, 2, 23), "ffff99ff" + std::string(13, 'a') + "f");
}

// The map's path runs from column 10 to column 77 at most, clear of the
// frame; a longer one keeps its end, which names the map, after "...".
TEST(ScreenLayoutTest, TheMapsPathStaysInsideTheTitleRow) {
  struct Case {
    std::string path;
    std::string shown;  // columns 10 to 79
  } const cases[] = {
      {std::string(68, 'p'), std::string(68, 'p') + " " + kV},
      {std::string(69, 'p'), "..." + std::string(65, 'p') + " " + kV},
      {"maps/" + std::string(100, 'd') + "/keep.bsp", "..." + std::string(56, 'd') + "/keep.bsp " + kV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    DisplayFixture screen;
    screen.Setup();
    screen.display.ShowTitle();
    screen.display.ShowMapName(c.path.c_str());
    EXPECT_EQ(screen.Text(1, 10, 79), c.shown);
    EXPECT_EQ(screen.console.strayWrites(), 0);
  }
}

}  // namespace
