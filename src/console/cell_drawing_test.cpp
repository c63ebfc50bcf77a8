#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/markup.h"
#include "console/screen.h"

namespace {

void ClearScreen() {
  SetForeColor(7);
  SetBackColor(4);
  RestoreScreen();
}

// Rows 10 to 12, columns 10 to 13: "abcd", "efgh", "ijkl", each row its own colour.
void DrawSample() {
  const char* rows[] = {"abcd", "efgh", "ijkl"};
  for (int i = 0; i < 3; ++i) {
    SetForeColor(static_cast<unsigned>(i + 1));
    GotoCell(10, 10 + i);
    PrintMarkup("%s", rows[i]);
  }
}

TEST(CellDrawingTest, FillCellsBoxAndLines) {
  ClearScreen();
  FillCells(3, 2, 4, 2, '#');
  EXPECT_EQ(ScreenText(1, 2, 7), "      ");
  EXPECT_EQ(ScreenText(2, 2, 7), " #### ");
  EXPECT_EQ(ScreenText(3, 2, 7), " #### ");
  EXPECT_EQ(ScreenText(4, 2, 7), "      ");

  FillCells(30, 5, 20, 5, 'x');
  SetForeColor(2);
  DrawBox(30, 5, 4, 4);
  EXPECT_EQ(ScreenText(5, 30, 34), "\xda\xc4\xc4\xbfx");
  EXPECT_EQ(ScreenText(6, 30, 34), "\xb3  \xb3x");
  EXPECT_EQ(ScreenText(7, 30, 34), "\xb3  \xb3x");
  EXPECT_EQ(ScreenText(8, 30, 34), "\xc0\xc4\xc4\xd9x");
  EXPECT_EQ(ScreenText(9, 30, 34), "xxxxx");
  EXPECT_EQ(ScreenForeColors(6, 30, 34), "aaaaf");

  DrawHLine(60, 20, 3);
  DrawVLine(70, 20, 2);
  EXPECT_EQ(ScreenText(20, 59, 63), " \xc4\xc4\xc4 ");
  EXPECT_EQ(ScreenText(20, 70, 70) + ScreenText(21, 70, 70) + ScreenText(22, 70, 70), "\xb3\xb3 ");
}

TEST(CellDrawingTest, MoveCellsCopiesOverlappingRectanglesWithTheirColours) {
  struct {
    int toColumn, toRow;
    const char* rows[5];  // rows 9 to 13, columns 9 to 15
  } const cases[] = {
      {10, 9, {" abcd  ", " efgh  ", " ijkl  ", " ijkl  ", "       "}},   // up
      {10, 11, {"       ", " abcd  ", " abcd  ", " efgh  ", " ijkl  "}},  // down
      {11, 10, {"       ", " aabcd ", " eefgh ", " iijkl ", "       "}},  // right
      {9, 10, {"       ", "abcdd  ", "efghh  ", "ijkll  ", "       "}},    // left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toColumn << "," << c.toRow);
    ClearScreen();
    DrawSample();
    MoveCells(10, 10, 13, 12, c.toColumn, c.toRow);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenText(9 + i, 9, 15), c.rows[i]) << 9 + i;
  }
  // Colours travel with the characters: the moved "ijkl" row is yellow.
  EXPECT_EQ(ScreenForeColors(12, 9, 12), "eeee");
}

TEST(CellDrawingTest, MoveCellsDropsWhatFallsOffTheScreen) {
  ClearScreen();
  DrawSample();
  MoveCells(10, 10, 13, 12, 78, 23);
  EXPECT_EQ(ScreenText(23, 78, 79), "ab");
  EXPECT_EQ(ScreenText(24, 78, 79), "ef");
  MoveCells(-5, 10, 13, 12, 0, 0);  // columns -5 to -1 do not exist
  EXPECT_EQ(ScreenText(0, 14, 19), " abcd ");
}

}  // namespace
