#include "console/markup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"

namespace {

// A cleared screen, white on black, cursor at column 10 of row 2.
void StartAtRow2() {
  SetForeColor(7);
  SetBackColor(0);
  RestoreScreen();
  GotoCell(10, 2);
}

std::string LogBytesOf(const char* text) {
  FILE* file = std::tmpfile();
  if (!file) return "(no temporary file)";
  LogMarkup(file, "%s", text);
  std::rewind(file);
  std::string bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

struct MarkupCase {
  const char* text;
  const char* screen;      // row 2 from column 10, one cell past the text
  const char* foreground;  // the same cells' colours, one hex digit each
  const char* background;
  const char* log;
};

// Foreground starts white (f), background black (0); the cell after the text is
// the cleared screen's blank.
const MarkupCase kCases[] = {
    {"plain", "plain ", "ffffff", "000000", "plain\n"},
    {"ab$f2cd", "abcd ", "ffaaf", "00000", "abcd\n"},
    {"$f9x$f1y$fqz", "xyz ", "fcff", "0000", "xyz\n"},
    {"$b8x$b4y$b0z", "xyz ", "ffff", "7100", "xyz\n"},
    {"$c12x", "x ", "cf", "20", "x\n"},
    {"$$f2", "$f2 ", "ffff", "0000", "$f2\n"},
    {"ab$Xcd$$$qe", "abcd$e ", "fffffff", "0000000", "abcd$e\n"},
    {"a$tb", "ab ", "fff", "000", "a\tb\n"},
    {"a\nb\r\x01\x7f\xff\tc\n", "abc ", "ffff", "0000", "abc\n"},
    {"", " ", "f", "0", "\n"},
    {"$a", " ", "f", "0", "\n"},
    {"ab$", "ab ", "fff", "000", "ab\n"},
    {"ab$f", "ab ", "fff", "000", "ab\n"},
    {"ab$c1", "ab ", "fff", "000", "ab\n"},
    {"ab$b", "ab ", "fff", "000", "ab\n"},
    {"$\x01z", "z ", "ff", "00", "z\n"},
};

TEST(MarkupTest, ScreenCellsAndColoursForEveryCode) {
  for (const MarkupCase& c : kCases) {
    SCOPED_TRACE(c.text);
    StartAtRow2();
    PrintMarkup("%s", c.text);
    int right = 10 + static_cast<int>(std::string(c.screen).size()) - 1;
    EXPECT_EQ(ScreenText(2, 10, right), c.screen);
    EXPECT_EQ(ScreenForeColors(2, 10, right), c.foreground);
    EXPECT_EQ(ScreenBackColors(2, 10, right), c.background);
    EXPECT_EQ(ScreenText(3, 10, right), std::string(right - 9, ' '));
  }
}

TEST(MarkupTest, LogBytesForEveryCode) {
  for (const MarkupCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LogBytesOf(c.text), c.log);
  }
  EXPECT_EQ(LogBytesOf("x$ny$n"), "x\ny\n\n");
  EXPECT_EQ(LogBytesOf("$c12$f3$b1"), "\n");
}

TEST(MarkupTest, ColourStaysInForceAfterTheCall) {
  StartAtRow2();
  PrintMarkup("$c34a");
  PrintMarkup("b");
  EXPECT_EQ(ScreenForeColors(2, 10, 11), "ee");
  EXPECT_EQ(ScreenBackColors(2, 10, 11), "11");
  EXPECT_EQ(consoleCursorColumn, 12);
}

TEST(MarkupTest, BellRingsWithoutMovingTheCursor) {
  StartAtRow2();
  int bells = consoleBellCount;
  PrintMarkup("ab$acd");
  EXPECT_EQ(consoleBellCount, bells + 1);
  EXPECT_EQ(ScreenText(2, 10, 14), "abcd ");
  EXPECT_EQ(consoleCursorColumn, 14);
}

TEST(MarkupTest, NewLinesReturnToTheStartColumnOfTheCall) {
  StartAtRow2();
  GotoCell(47, 5);
  PrintMarkup("first$nsecond$nthird");
  EXPECT_EQ(ScreenText(5, 46, 53), " first  ");
  EXPECT_EQ(ScreenText(6, 46, 53), " second ");
  EXPECT_EQ(ScreenText(7, 46, 53), " third  ");
  EXPECT_EQ(consoleCursorColumn, 52);
  EXPECT_EQ(consoleCursorRow, 7);

  // The start column is where the call began, whatever text came before.
  GotoCell(60, 10);
  PrintMarkup("abc$n$nx");
  EXPECT_EQ(ScreenText(11, 60, 60), " ");
  EXPECT_EQ(ScreenText(12, 60, 61), "x ");
}

TEST(MarkupTest, OverlongTextsAreCutAt1023Characters) {
  std::string longText(3000, 'x');
  EXPECT_EQ(LogBytesOf(longText.c_str()), std::string(1023, 'x') + "\n");

  // On the screen the cut text runs off the row's end without touching other rows.
  StartAtRow2();
  GotoCell(0, 2);
  PrintMarkup("%s", longText.c_str());
  EXPECT_EQ(ScreenText(2), std::string(80, 'x'));
  EXPECT_EQ(ScreenText(3), std::string(80, ' '));
}

TEST(MarkupTest, ColourSettersClampToWhiteAndLightGrey) {
  struct {
    unsigned index;
    int foreground;
    int background;
  } const cases[] = {{0, 0, 0}, {1, 12, 4}, {3, 14, 6}, {4, 9, 1}, {6, 11, 3}, {7, 15, 7}, {8, 15, 7},
                     {0xffffffffu, 15, 7}};
  for (const auto& c : cases) {
    SetForeColor(c.index);
    SetBackColor(c.index);
    EXPECT_EQ(consoleForeground, c.foreground) << c.index;
    EXPECT_EQ(consoleBackground, c.background) << c.index;
  }
}

TEST(MarkupTest, RestoreScreenClearsInTheCurrentColoursAndHidesTheCursor) {
  StartAtRow2();
  PrintMarkup("$c21junk");
  SetForeColor(2);
  SetBackColor(4);
  screenHeight = 0;
  RestoreScreen();
  for (int row = 0; row < kConsoleRows; ++row) {
    EXPECT_EQ(ScreenText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(ScreenForeColors(row), std::string(80, 'a')) << row;
    EXPECT_EQ(ScreenBackColors(row), std::string(80, '1')) << row;
  }
  EXPECT_EQ(consoleCursorColumn, 0);
  EXPECT_EQ(consoleCursorRow, 0);
  EXPECT_FALSE(consoleCursorVisible);
  EXPECT_EQ(screenWidth, 80);
  EXPECT_EQ(screenHeight, 24);
}

}  // namespace
