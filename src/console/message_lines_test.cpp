/*
 * Checks message lines on the screen and in the log together. The fixture gives each test a fresh
 * display, with the first line due on row 5, and an open temporary log. Tests print through the
 * public functions, then compare cells, colours and messageRow, and read the log back with
 * LogText.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/display_test_support.h"
#include "console/markup.h"

namespace {

// The display with a log in a temporary file; the log is closed at the end.
struct MessageLinesTest : ::testing::Test {
  void SetUp() override {
    StartFreshDisplay();
    logFile = std::tmpfile();
    ASSERT_NE(logFile, nullptr);
  }
  void TearDown() override {
    // A test may have closed the log itself and set it to null.
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
  }
  std::string LogText() {
    // Flushed first, so that lines still in the stdio buffer are in the file before it is read.
    std::fflush(logFile);
    std::rewind(logFile);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of 0xff.
    for (int c; (c = std::fgetc(logFile)) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

TEST_F(MessageLinesTest, EachKindInItsColumnColourAndLogFormat) {
  PrintMessage("%d entities read", 12);
  PrintWarning("no target %s", "door");
  PrintNote("Starting lighting thread.");
  PrintMessage("$f3coloured$f2 part");

  EXPECT_EQ(ScreenText(5, 1, 25), "   12 entities read      ");
  // Colours are compared as the console's hex values: index 2 shows as a, 1 as c, 7 as f, and
  // background 4 as 1.
  EXPECT_EQ(ScreenForeColors(5, 4, 18), std::string(15, 'a'));
  EXPECT_EQ(ScreenText(6, 1, 25), "   *** no target door    ");
  EXPECT_EQ(ScreenForeColors(6, 4, 20), std::string(17, 'c'));
  EXPECT_EQ(ScreenText(7, 1, 28), " Starting lighting thread.  ");
  EXPECT_EQ(ScreenForeColors(7, 2, 26), std::string(25, 'f'));
  EXPECT_EQ(ScreenText(8, 1, 20), "   coloured part    ");
  // Codes inside a message still work: eight cells in index 3 (e), then five back in index 2 (a).
  EXPECT_EQ(ScreenForeColors(8, 4, 16), std::string(8, 'e') + std::string(5, 'a'));
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(ScreenBackColors(row, 1, 44), std::string(44, '1')) << row;
  EXPECT_EQ(messageRow, 9);

  EXPECT_EQ(LogText(),
            "\t12 entities read\n"
            "*** no target door\n"
            "Starting lighting thread.\n"
            "\tcoloured part\n");
}

TEST_F(MessageLinesTest, PercentAndNewlineInAMessage) {
  PrintMessage("%s", "100% done in c:\\maps\\%d.bsp");
  PrintWarning("Too many light styles on a face\n");
  EXPECT_EQ(ScreenText(5, 4, 31), "100% done in c:\\maps\\%d.bsp ");
  EXPECT_EQ(ScreenText(6, 4, 39), "*** Too many light styles on a face ");
  // The newline at the end of the warning is unprintable and dropped, so it neither uses up a row
  // nor adds an empty log line.
  EXPECT_EQ(ScreenText(7, 1, 44), std::string(44, ' '));
  EXPECT_EQ(LogText(), "\t100% done in c:\\maps\\%d.bsp\n*** Too many light styles on a face\n");
}

TEST_F(MessageLinesTest, WithoutALogOnlyTheScreenIsWritten) {
  std::fclose(logFile);
  logFile = nullptr;
  PrintMessage("alone");
  EXPECT_EQ(ScreenText(5, 4, 8), "alone");
}

TEST_F(MessageLinesTest, PanelAndClockFollowEveryLine) {
  EXPECT_EQ(ScreenText(5, 46, 78), std::string(33, ' '));
  bspData.faceCount = 9;
  startTime -= 3;
  // Forces the clock to redraw even if no new second has begun.
  lastClockTime = -1;
  PrintNote("note");
  EXPECT_EQ(ScreenText(5, 47, 60), "Map file data:");
  // Each face counts as 20 bytes, so 9 give 180 here and 10 give 200 below.
  EXPECT_EQ(ScreenText(13, 47, 77), "    9 faces           180 bytes");
  EXPECT_NE(lastClockTime, -1);
  EXPECT_EQ(ScreenText(3, 16, 21), "00:00:");

  bspData.faceCount = 10;
  PrintWarning("warning");
  EXPECT_EQ(ScreenText(13, 47, 77), "   10 faces           200 bytes");
}

TEST_F(MessageLinesTest, TheNineteenthLineScrollsTheWindow) {
  // These 17 lines fill rows 5 to 21; the long one takes row 22, the last of the window.
  for (int line = 0; line < 17; ++line) PrintMessage("line %d", line);
  PrintMessage("%s", std::string(41, 'L').c_str());  // row 22, columns 4 to 44
  ASSERT_EQ(messageRow, 23);
  EXPECT_EQ(ScreenText(22, 4, 44), std::string(41, 'L'));

  PrintMessage("nineteenth");
  EXPECT_EQ(messageRow, 23);
  EXPECT_EQ(ScreenText(5, 1, 12), "   line 1   ");  // "line 0" is gone
  EXPECT_EQ(ScreenText(20, 1, 12), "   line 16  ");
  // The scroll copies columns up to 43, so the 41st L, in column 44, does not move up.
  EXPECT_EQ(ScreenText(21, 1, 45), "   " + std::string(40, 'L') + " \xb3");
  EXPECT_EQ(ScreenForeColors(21, 4, 43), std::string(40, 'a'));
  // Only columns 1 to 42 are blanked, so the old L in columns 43 and 44 remains.
  EXPECT_EQ(ScreenText(22, 1, 45), "   nineteenth" + std::string(29, ' ') + "LL\xb3");
  EXPECT_EQ(ScreenText(22, 0, 0), "\xb3");

  PrintWarning("twentieth");
  EXPECT_EQ(messageRow, 23);
  EXPECT_EQ(ScreenText(21, 1, 16), "   nineteenth   ");
  EXPECT_EQ(ScreenText(22, 1, 16), "   *** twentieth");
  EXPECT_EQ(ScreenText(20, 4, 43), std::string(40, 'L'));
  // The separator and the panel stay where they are.
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(ScreenText(row, 45, 46), "\xb3 ") << row;
}

}  // namespace
