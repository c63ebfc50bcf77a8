#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/table_figure.h"
#include "display_fixture.h"

namespace {

// The display set up, with a log in memory.
struct MessageLinesTest : ::testing::Test {
  DisplayFixture screen;
  MemoryLog log;
  Display& display = screen.display;

  void SetUp() override {
    screen.Setup();
    // The display does not own the log and keeps only a pointer, so the log must outlive the lines
    // printed.
    display.SetLog(&log.file);
  }
};

TEST_F(MessageLinesTest, EachKindInItsColumnColourAndLogFormat) {
  EXPECT_TRUE(display.PrintMessage("%d entities read", 12).ok());
  EXPECT_TRUE(display.PrintWarning("no target %s", "door").ok());
  EXPECT_TRUE(display.PrintNote("Starting lighting thread.").ok());

  EXPECT_EQ(screen.Text(5, 1, 25), "   12 entities read      ");
  // Each character is one cell's colour as a hexadecimal digit: a is 10, c is 12 and f is 15.
  EXPECT_EQ(screen.ForeColors(5, 4, 18), std::string(15, 'a'));
  EXPECT_EQ(screen.Text(6, 1, 25), "   *** no target door    ");
  EXPECT_EQ(screen.ForeColors(6, 4, 20), std::string(17, 'c'));
  EXPECT_EQ(screen.Text(7, 1, 28), " Starting lighting thread.  ");
  EXPECT_EQ(screen.ForeColors(7, 2, 26), std::string(25, 'f'));
  for (int row = 5; row <= 7; ++row) EXPECT_EQ(screen.BackColors(row, 1, 44), std::string(44, '1')) << row;

  EXPECT_EQ(log.Text(),
            "\t12 entities read\n"
            "*** no target door\n"
            "Starting lighting thread.\n");
  EXPECT_EQ(screen.NextMessageRow(), 8);
}

// A message names things from the map or the command line; their "$" codes
// are shown and logged as they are, on one line, in the line's own colour,
// while the display's own markup (the warning's colour, the title) still
// works.
TEST_F(MessageLinesTest, ColourCodesInTheTextAreShownAsTheyAre) {
  display.ShowTitle();
  display.ShowMapName("maps/$f1$nkeep.bsp");
  EXPECT_TRUE(display.PrintMessage("%s", "Error $c12 in $f1$nmap").ok());
  EXPECT_TRUE(display.PrintWarning("(%s) has", "$f3lamp$a").ok());
  EXPECT_TRUE(display.PrintNote("%s", "$$ and $t").ok());

  EXPECT_EQ(screen.Text(1, 1, 30), " Lumo -  maps/$f1$nkeep.bsp   ");
  EXPECT_EQ(screen.ForeColors(1, 2, 7), "ffff99");  // "Lumo" white, " -" light blue
  EXPECT_EQ(screen.ForeColors(1, 10, 27), std::string(18, 'a'));
  EXPECT_EQ(screen.Text(2, 10, 27), std::string(18, '-'));  // nothing went a row down
  EXPECT_EQ(screen.Text(5, 1, 30), "   Error $c12 in $f1$nmap     ");
  EXPECT_EQ(screen.ForeColors(5, 4, 24), std::string(21, 'a'));
  EXPECT_EQ(screen.Text(6, 1, 25), "   *** ($f3lamp$a) has   ");
  EXPECT_EQ(screen.ForeColors(6, 4, 22), std::string(19, 'c'));
  EXPECT_EQ(screen.Text(7, 1, 12), " $$ and $t  ");
  EXPECT_EQ(screen.BackColors(5, 1, 44), std::string(44, '1'));
  EXPECT_EQ(screen.console.bellCount(), 0);

  EXPECT_EQ(log.Text(),
            "\tError $c12 in $f1$nmap\n"
            "*** ($f3lamp$a) has\n"
            "$$ and $t\n");
  EXPECT_EQ(screen.NextMessageRow(), 8);
}

TEST_F(MessageLinesTest, PercentAndNewlineInAMessage) {
  // The percent signs arrive in the argument of %s, so formatting copies them and does not read %d
  // as a conversion.
  EXPECT_TRUE(display.PrintMessage("%s", "100% done in c:\\maps\\%d.bsp").ok());
  // The newline that ends this text takes no row of its own, and the log gets one line end, not
  // two.
  EXPECT_TRUE(display.PrintWarning("Too many light styles on a face\n").ok());
  EXPECT_EQ(screen.Text(5, 4, 31), "100% done in c:\\maps\\%d.bsp ");
  EXPECT_EQ(screen.Text(6, 4, 39), "*** Too many light styles on a face ");
  EXPECT_EQ(screen.Text(7, 1, 44), std::string(44, ' '));
  EXPECT_EQ(log.Text(), "\t100% done in c:\\maps\\%d.bsp\n*** Too many light styles on a face\n");
}

TEST_F(MessageLinesTest, WithoutALogOnlyTheScreenIsWritten) {
  display.SetLog(nullptr);
  EXPECT_TRUE(display.PrintMessage("alone").ok());
  EXPECT_EQ(screen.Text(5, 4, 8), "alone");
  // The log object still exists, so its text can be read to show that nothing arrived once it was
  // detached.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(MessageLinesTest, PanelAndClockFollowEveryLine) {
  // The routine captures the count by reference, so the change to 10 further down shows at the
  // next redraw without setting the routine again.
  int32_t faceCount = 9;
  display.SetTableFigures([&faceCount](std::vector<TableFigure>& figures) {
    figures.push_back({TableFigure::Kind::kRecords, "faces", faceCount, faceCount * 20});
  });
  // Setting the routine draws nothing; the panel first appears with the next message line.
  EXPECT_EQ(screen.Text(5, 46, 78), std::string(33, ' '));
  screen.now += 3;
  EXPECT_TRUE(display.PrintNote("note").ok());
  EXPECT_EQ(screen.Text(5, 47, 60), "Map file data:");
  EXPECT_EQ(screen.Text(9, 47, 77), "    9 faces           180 bytes");
  EXPECT_EQ(display.ElapsedAtLastClock(), 3);
  EXPECT_EQ(screen.Text(3, 16, 23), "00:00:03");

  faceCount = 10;
  screen.now += 1;
  EXPECT_TRUE(display.PrintWarning("warning").ok());
  EXPECT_EQ(screen.Text(9, 47, 77), "   10 faces           200 bytes");
  EXPECT_EQ(screen.Text(3, 16, 23), "00:00:04");
}

TEST_F(MessageLinesTest, TheNineteenthLineScrollsTheWindow) {
  for (int line = 0; line < 17; ++line) EXPECT_TRUE(display.PrintMessage("line %d", line).ok());
  EXPECT_TRUE(display.PrintMessage("%s", std::string(39, 'L').c_str()).ok());  // row 22, columns 4 to 42
  // The window is full: its last row holds the eighteenth line.
  ASSERT_EQ(screen.Text(22, 4, 44), std::string(39, 'L') + "  ");

  // Each line from now on goes on the last row after the others moved up.
  EXPECT_TRUE(display.PrintMessage("nineteenth").ok());
  EXPECT_EQ(screen.Text(5, 1, 12), "   line 1   ");  // "line 0" is gone
  EXPECT_EQ(screen.Text(20, 1, 12), "   line 16  ");
  EXPECT_EQ(screen.Text(21, 1, 45), "   " + std::string(39, 'L') + "  \xb3");
  EXPECT_EQ(screen.ForeColors(21, 4, 42), std::string(39, 'a'));
  EXPECT_EQ(screen.Text(22, 1, 45), "   nineteenth" + std::string(31, ' ') + "\xb3");
  EXPECT_EQ(screen.Text(22, 0, 0), "\xb3");

  EXPECT_TRUE(display.PrintWarning("twentieth").ok());
  EXPECT_EQ(screen.Text(21, 1, 16), "   nineteenth   ");
  EXPECT_EQ(screen.Text(22, 1, 16), "   *** twentieth");
  EXPECT_EQ(screen.Text(20, 4, 42), std::string(39, 'L'));
  // The separator and the panel stay where they are.
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(screen.Text(row, 45, 46), "\xb3 ") << row;
}

// A line wider than the window goes on as many rows as it needs, broken at
// the last blank that fits (a word wider than a row is cut), each row from
// the line's own column and in its colour, up to column 42, which the
// scroll blanks; the log has the line whole. Rows past the window's end
// scroll it as single lines do.
TEST_F(MessageLinesTest, ALineWiderThanTheWindowWrapsAndTheLogKeepsItWhole) {
  const std::string note = "Keys lumo does not read: \"_attenuation\" (entities 12, 40); their light may differ";
  const std::string word(50, 'w');
  EXPECT_TRUE(display.PrintNote("%s", note.c_str()).ok());
  EXPECT_TRUE(display.PrintWarning("face 1225 at (520 1080 330), style 36 left out").ok());
  EXPECT_TRUE(display.PrintMessage("%s", word.c_str()).ok());

  const std::vector<std::string> rows = {
      " Keys lumo does not read: \"_attenuation\"",  // columns 1 to 42 of rows 5 to 11
      " (entities 12, 40); their light may differ",
      "   *** face 1225 at (520 1080 330), style",
      "   36 left out",
      "   " + std::string(39, 'w'),
      "   " + std::string(11, 'w'),
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    const int row = 5 + static_cast<int>(k);
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.Text(row, 1, 44), rows[k] + std::string(44 - rows[k].size(), ' '));
  }
  EXPECT_EQ(screen.ForeColors(6, 2, 42), std::string(41, 'f'));
  EXPECT_EQ(screen.ForeColors(8, 4, 14), std::string(11, 'c'));
  EXPECT_EQ(screen.ForeColors(10, 4, 14), std::string(11, 'a'));
  EXPECT_EQ(log.Text(), note + "\n*** face 1225 at (520 1080 330), style 36 left out\n\t" + word + "\n");
  EXPECT_EQ(screen.NextMessageRow(), 11);

  // Rows 5 to 11 are used, the last by the probe above: a line of fourteen
  // rows scrolls the window by three.
  std::string longLine;
  for (int k = 0; k < 14; ++k) longLine += std::string(38, static_cast<char>('a' + k)) + " ";
  EXPECT_TRUE(display.PrintMessage("%s", longLine.c_str()).ok());
  EXPECT_EQ(screen.Text(5, 4, 42), "36 left out" + std::string(28, ' '));
  EXPECT_EQ(screen.Text(9, 4, 42), std::string(38, 'a') + " ");
  EXPECT_EQ(screen.Text(22, 4, 42), std::string(38, 'n') + " ");
  EXPECT_EQ(screen.ForeColors(22, 4, 41), std::string(38, 'a'));
  EXPECT_TRUE(display.PrintMessage("after").ok());
  EXPECT_EQ(screen.Text(21, 4, 42), std::string(38, 'n') + " ");
  EXPECT_EQ(screen.Text(22, 4, 42), "after" + std::string(34, ' '));
}

}  // namespace
