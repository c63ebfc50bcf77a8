/*
 * Draws on a Console of its own for each test and compares small windows of cells with the
 * expected text and colours. The windows reach a cell or more beyond the drawn shape, so that a
 * shape one cell too large also fails. DrawSample supplies the three coloured rows that the
 * MoveCells tests copy.
 */
#include "console/cell_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/markup.h"
#include "screen_pictures.h"

namespace {

// A cleared console, white on blue.
struct CellDrawingTest : ::testing::Test {
  Console console;

  void SetUp() override {
    // These colour numbers are not the console's own: foreground 7 reads back as f, bright white,
    // while SetColors would take 7 as light grey.
    SetForeColor(console, 7);
    SetBackColor(console, 4);
    RestoreScreen(console);
  }

  // Rows 10 to 12, columns 10 to 13: "abcd", "efgh", "ijkl", each row its own colour.
  void DrawSample() {
    const char* rows[] = {"abcd", "efgh", "ijkl"};
    for (int i = 0; i < 3; ++i) {
      SetForeColor(console, static_cast<unsigned>(i + 1));
      GotoCell(console, 10, 10 + i);
      PrintMarkup(console, "%s", rows[i]);
    }
  }

  std::string Text(int row, int left, int right) const { return ScreenText(console, row, left, right); }
};

TEST_F(CellDrawingTest, FillCellsBoxAndLines) {
  FillCells(console, 3, 2, 4, 2, '#');
  EXPECT_EQ(Text(1, 2, 7), "      ");
  EXPECT_EQ(Text(2, 2, 7), " #### ");
  EXPECT_EQ(Text(3, 2, 7), " #### ");
  EXPECT_EQ(Text(4, 2, 7), "      ");

  FillCells(console, 30, 5, 20, 5, 'x');
  SetForeColor(console, 2);
  // The box covers 4 by 4 cells of the larger x field; the x left in column 34 and row 9 mark its
  // limits, and the blanks show that its inside is overwritten.
  DrawBox(console, 30, 5, 4, 4);
  EXPECT_EQ(Text(5, 30, 34), "\xda\xc4\xc4\xbfx");
  EXPECT_EQ(Text(6, 30, 34), "\xb3  \xb3x");
  EXPECT_EQ(Text(7, 30, 34), "\xb3  \xb3x");
  EXPECT_EQ(Text(8, 30, 34), "\xc0\xc4\xc4\xd9x");
  EXPECT_EQ(Text(9, 30, 34), "xxxxx");
  // The blanks inside take the box colour too; only the x keeps the earlier white.
  EXPECT_EQ(ScreenForeColors(console, 6, 30, 34), "aaaaf");

  DrawHLine(console, 60, 20, 3);
  DrawVLine(console, 70, 20, 2);
  EXPECT_EQ(Text(20, 59, 63), " \xc4\xc4\xc4 ");
  EXPECT_EQ(Text(20, 70, 70) + Text(21, 70, 70) + Text(22, 70, 70), "\xb3\xb3 ");
}

TEST_F(CellDrawingTest, MoveCellsCopiesOverlappingRectanglesWithTheirColours) {
  struct {
    int toColumn, toRow;
    const char* rows[5];  // rows 9 to 13, columns 9 to 15
  } const cases[] = {
      {10, 9, {" abcd  ", " efgh  ", " ijkl  ", " ijkl  ", "       "}},   // up
      {10, 11, {"       ", " abcd  ", " abcd  ", " efgh  ", " ijkl  "}},  // down
      {11, 10, {"       ", " aabcd ", " eefgh ", " iijkl ", "       "}},  // right
      {9, 10, {"       ", "abcdd  ", "efghh  ", "ijkll  ", "       "}},    // left
  };
  // Moves up and left would also work with a direct copy from the top left cell onwards. Down and
  // right would not: shifting "abcd" right by one that way gives "aaaaa".
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toColumn << "," << c.toRow);
    // Clears what the previous case left, in the starting colours, because DrawSample changes the
    // foreground.
    SetForeColor(console, 7);
    SetBackColor(console, 4);
    RestoreScreen(console);
    DrawSample();
    MoveCells(console, 10, 10, 13, 12, c.toColumn, c.toRow);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(9 + i, 9, 15), c.rows[i]) << 9 + i;
  }
  // Colours travel with the characters: the moved "ijkl" row is yellow.
  EXPECT_EQ(ScreenForeColors(console, 12, 9, 12), "eeee");
}

TEST_F(CellDrawingTest, MoveCellsDropsWhatFallsOffTheScreen) {
  DrawSample();
  // The target spans columns 78 to 81 and rows 23 to 25, of which only columns 78 and 79 and rows
  // 23 and 24 exist.
  MoveCells(console, 10, 10, 13, 12, 78, 23);
  EXPECT_EQ(Text(23, 78, 79), "ab");
  EXPECT_EQ(Text(24, 78, 79), "ef");
  MoveCells(console, -5, 10, 13, 12, 0, 0);  // columns -5 to -1 do not exist
  // The target column moves from 0 to 5 with the trimmed source, so "abcd" goes from column 10 to
  // 15.
  EXPECT_EQ(Text(0, 14, 19), " abcd ");
}

}  // namespace
