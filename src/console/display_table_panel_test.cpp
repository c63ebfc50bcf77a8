#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/table_figure.h"
#include "console/cell_drawing.h"
#include "display_fixture.h"

namespace {

using Kind = TableFigure::Kind;

// The panel is drawn with every message line.
struct TablePanelTest : ::testing::Test {
  DisplayFixture screen;
  std::vector<TableFigure> figures;

  void SetUp() override {
    screen.Setup();
    // The list is copied at each draw, so a test can change it after set-up and see the change in
    // the next panel.
    screen.display.SetTableFigures([this](std::vector<TableFigure>& shown) { shown = figures; });
  }
  // A failed ASSERT_TRUE leaves only this function, and the test that called it goes on.
  void DrawPanel() { ASSERT_TRUE(screen.display.PrintNote("x").ok()); }
};

TEST_F(TablePanelTest, EveryKindOfLineWithTheFixedEmptyTexturesLine) {
  figures = {
      {Kind::kRecords, "planes", 1, 20},        {Kind::kRecords, "marksurfaces", 8, 16},
      {Kind::kTextures, "textures", 3, 0},      {Kind::kBytes, "lightdata", 1234, 1234},
      {Kind::kBytes, "entdata", 789, 789},
  };
  // The panel must leave row 7 and column 46 alone.
  FillCells(screen.console, 46, 5, 1, 18, 'q');
  // FillCells takes the column before the row, while Text takes the row first.
  FillCells(screen.console, 47, 7, 31, 1, 'q');

  DrawPanel();
  EXPECT_EQ(screen.Text(5, 47, 77), "Map file data:                 ");
  EXPECT_EQ(screen.Text(6, 47, 77), "      none                     ");
  EXPECT_EQ(screen.Text(7, 46, 77), std::string(32, 'q'));
  EXPECT_EQ(screen.Text(8, 47, 77), "BSP file data:                 ");
  EXPECT_EQ(screen.Text(9, 47, 77), "    1 planes           20 bytes");
  EXPECT_EQ(screen.Text(10, 47, 77), "    8 marksurfaces     16 bytes");
  // An empty textures lump shows 0 textures whatever the count says.
  EXPECT_EQ(screen.Text(11, 47, 77), "    0 textures          0 bytes");
  EXPECT_EQ(screen.Text(12, 47, 77), "      lightdata      1234 bytes");
  EXPECT_EQ(screen.Text(13, 47, 77), "      entdata         789 bytes");
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(screen.Text(row, 46, 46), "q") << row;

  EXPECT_EQ(screen.ForeColors(5, 47, 60), std::string(14, 'f'));
  EXPECT_EQ(screen.ForeColors(6, 53, 56), "ffff");
  // Count light green, label yellow, bytes light cyan.
  EXPECT_EQ(screen.ForeColors(9, 47, 77), std::string(6, 'a') + std::string(13, 'e') + std::string(12, 'b'));
  // The fixed empty-textures line has its blanks before the 0 in yellow.
  EXPECT_EQ(screen.ForeColors(11, 47, 77), std::string(6, 'a') + std::string(18, 'e') + std::string(7, 'b'));
  // A bytes line has six blanks in place of the count, so its label starts in the same column as
  // the others.
  EXPECT_EQ(screen.ForeColors(12, 47, 77), std::string(6, 'a') + std::string(13, 'e') + std::string(12, 'b'));
  for (int row = 5; row <= 13; ++row) EXPECT_EQ(screen.BackColors(row, 47, 77), std::string(31, '1')) << row;
  // Five figures fill rows 9 to 13, and the end of the last line puts the cursor back at column
  // 47, one row down.
  EXPECT_EQ(screen.console.cursorColumn(), 47);
  EXPECT_EQ(screen.console.cursorRow(), 14);
  EXPECT_EQ(screen.console.foreground(), 11);
}

TEST_F(TablePanelTest, TexturesLineShowsItsCountWhenTheLumpHasBytes) {
  figures = {{Kind::kTextures, "textures", 17, 20468}};
  DrawPanel();
  EXPECT_EQ(screen.Text(9, 47, 77), "   17 textures      20468 bytes");
}

// A figure wider than its field takes its room from the label's padding, so
// that the line keeps its 31 columns and column 78, next to the frame,
// stays blank; a later, narrower figure leaves nothing of it behind.
TEST_F(TablePanelTest, WideFiguresTakeTheLabelsPaddingAndNeverReachTheFrame) {
  figures = {{Kind::kRecords, "vertexes", 123456, 1481472}, {Kind::kBytes, "lightdata", 0, 1048576}};
  DrawPanel();
  EXPECT_EQ(screen.Text(9, 47, 79), "123456 vertexes   1481472 bytes \xb3");
  EXPECT_EQ(screen.Text(10, 47, 79), "      lightdata   1048576 bytes \xb3");
  figures = {{Kind::kRecords, "vertexes", 1, 12}, {Kind::kBytes, "lightdata", 0, 5}};
  DrawPanel();
  EXPECT_EQ(screen.Text(9, 47, 79), "    1 vertexes         12 bytes \xb3");
  EXPECT_EQ(screen.Text(10, 47, 79), "      lightdata         5 bytes \xb3");
  // Beyond the padding, a line of bytes alone gives up the blanks before
  // its label.
  figures = {{Kind::kBytes, "lightdata", 0, 2147483647}, {Kind::kBytes, "entdata", 0, -2147483647 - 1}};
  DrawPanel();
  EXPECT_EQ(screen.Text(9, 47, 79), "     lightdata 2147483647 bytes \xb3");
  EXPECT_EQ(screen.Text(10, 47, 79), "      entdata -2147483648 bytes \xb3");
}

TEST_F(TablePanelTest, WithoutAFiguresSourceOnlyTheHeadingsAreDrawn) {
  // A null routine makes the std::function empty, and the draw then stops after the headings.
  screen.display.SetTableFigures(nullptr);
  DrawPanel();
  EXPECT_EQ(screen.Text(8, 47, 77), "BSP file data:                 ");
  EXPECT_EQ(screen.Text(9, 47, 77), std::string(31, ' '));
}

}  // namespace
