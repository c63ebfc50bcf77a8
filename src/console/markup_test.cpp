#include "console/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "memory_disk.h"
#include "screen_pictures.h"

namespace {

// A cleared screen, white on black, cursor at column 10 of row 2.
void StartAtRow2(Console& console) {
  SetForeColor(console, 7);
  SetBackColor(console, 0);
  RestoreScreen(console);
  GotoCell(console, 10, 2);
}

// What the log holds after the call: every line is flushed as it ends.
std::string LogBytesOf(const char* text) {
  std::string bytes;
  StringLog log(bytes);
  LogMarkup(log, "%s", text);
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
    Console console;
    StartAtRow2(console);
    PrintMarkup(console, "%s", c.text);
    int right = 10 + static_cast<int>(std::string(c.screen).size()) - 1;
    EXPECT_EQ(ScreenText(console, 2, 10, right), c.screen);
    EXPECT_EQ(ScreenForeColors(console, 2, 10, right), c.foreground);
    EXPECT_EQ(ScreenBackColors(console, 2, 10, right), c.background);
    EXPECT_EQ(ScreenText(console, 3, 10, right), std::string(right - 9, ' '));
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

// Names from the map or the command line follow lumo's own markup; their
// "$" must be shown and logged, not read as a code.
TEST(MarkupTest, TextAfterTheMarkupIsWrittenAsItIs) {
  struct Case {
    const char* markup;
    const char* text;
    const char* screen;      // row 2 from column 10, one cell past the text
    const char* foreground;
    const char* log;
  };
  const Case cases[] = {
      {"$f2", "$f1$nmap", "$f1$nmap ", "aaaaaaaaf", "$f1$nmap\n"},
      {"$t", "a$tb$$$a", "a$tb$$$a ", "fffffffff", "\ta$tb$$$a\n"},
      {"$f1*** ", "x$c12", "*** x$c12 ", "cccccccccf", "*** x$c12\n"},
      // Other bytes outside the printable range still vanish.
      {"", "a\nb\x01\xff" "c\t", "abc ", "ffff", "abc\n"},
      // A code cut off by the end of the markup is dropped; what follows is text.
      {"x$f", "2y", "x2y ", "ffff", "x2y\n"},
      {"$c1", "2z", "2z ", "fff", "2z\n"},
      {"ab$", "$f2", "ab$f2 ", "ffffff", "ab$f2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.markup) + "|" + c.text);
    Console console;
    StartAtRow2(console);
    PrintMarkupAndText(console, c.markup, c.text);
    int right = 10 + static_cast<int>(std::string(c.screen).size()) - 1;
    EXPECT_EQ(ScreenText(console, 2, 10, right), c.screen);
    EXPECT_EQ(ScreenForeColors(console, 2, 10, right), c.foreground);
    EXPECT_EQ(ScreenText(console, 3, 10, right), std::string(right - 9, ' '));

    std::string logged;
    StringLog log(logged);
    LogMarkupAndText(log, c.markup, c.text);
    EXPECT_EQ(logged, c.log);
  }

  // Markup and text together are cut at 1023 characters, as one formatted text is.
  std::string logged;
  StringLog log(logged);
  LogMarkupAndText(log, "*** ", std::string(3000, '$').c_str());
  EXPECT_EQ(logged, "*** " + std::string(1019, '$') + "\n");
}

TEST(MarkupTest, ColourStaysInForceAfterTheCall) {
  Console console;
  StartAtRow2(console);
  PrintMarkup(console, "$c34a");
  PrintMarkup(console, "b");
  EXPECT_EQ(ScreenForeColors(console, 2, 10, 11), "ee");
  EXPECT_EQ(ScreenBackColors(console, 2, 10, 11), "11");
  EXPECT_EQ(console.cursorColumn(), 12);
}

TEST(MarkupTest, BellRingsWithoutMovingTheCursor) {
  Console console;
  StartAtRow2(console);
  int bells = console.bellCount();
  PrintMarkup(console, "ab$acd");
  EXPECT_EQ(console.bellCount(), bells + 1);
  EXPECT_EQ(ScreenText(console, 2, 10, 14), "abcd ");
  EXPECT_EQ(console.cursorColumn(), 14);
}

TEST(MarkupTest, NewLinesReturnToTheStartColumnOfTheCall) {
  Console console;
  StartAtRow2(console);
  GotoCell(console, 47, 5);
  PrintMarkup(console, "first$nsecond$nthird");
  EXPECT_EQ(ScreenText(console, 5, 46, 53), " first  ");
  EXPECT_EQ(ScreenText(console, 6, 46, 53), " second ");
  EXPECT_EQ(ScreenText(console, 7, 46, 53), " third  ");
  EXPECT_EQ(console.cursorColumn(), 52);
  EXPECT_EQ(console.cursorRow(), 7);

  // The start column is where the call began, whatever text came before.
  GotoCell(console, 60, 10);
  PrintMarkup(console, "abc$n$nx");
  EXPECT_EQ(ScreenText(console, 11, 60, 60), " ");
  EXPECT_EQ(ScreenText(console, 12, 60, 61), "x ");
}

TEST(MarkupTest, OverlongTextsAreCutAt1023Characters) {
  std::string longText(3000, 'x');
  EXPECT_EQ(LogBytesOf(longText.c_str()), std::string(1023, 'x') + "\n");

  // On the screen the cut text runs off the row's end without touching other rows.
  Console console;
  StartAtRow2(console);
  GotoCell(console, 0, 2);
  PrintMarkup(console, "%s", longText.c_str());
  EXPECT_EQ(ScreenText(console, 2), std::string(80, 'x'));
  EXPECT_EQ(ScreenText(console, 3), std::string(80, ' '));
}

TEST(MarkupTest, ColourSettersClampToWhiteAndLightGrey) {
  struct {
    unsigned index;
    int foreground;
    int background;
  } const cases[] = {{0, 0, 0}, {1, 12, 4}, {3, 14, 6}, {4, 9, 1}, {6, 11, 3}, {7, 15, 7}, {8, 15, 7},
                     {0xffffffffu, 15, 7}};
  Console console;
  for (const auto& c : cases) {
    SetForeColor(console, c.index);
    SetBackColor(console, c.index);
    EXPECT_EQ(console.foreground(), c.foreground) << c.index;
    EXPECT_EQ(console.background(), c.background) << c.index;
  }
}

TEST(MarkupTest, RestoreScreenClearsInTheCurrentColoursAndHidesTheCursor) {
  Console console;
  StartAtRow2(console);
  PrintMarkup(console, "$c21junk");
  SetForeColor(console, 2);
  SetBackColor(console, 4);
  RestoreScreen(console);
  for (int row = 0; row < kConsoleRows; ++row) {
    EXPECT_EQ(ScreenText(console, row), std::string(80, ' ')) << row;
    EXPECT_EQ(ScreenForeColors(console, row), std::string(80, 'a')) << row;
    EXPECT_EQ(ScreenBackColors(console, row), std::string(80, '1')) << row;
  }
  EXPECT_EQ(console.cursorColumn(), 0);
  EXPECT_EQ(console.cursorRow(), 0);
  EXPECT_FALSE(console.cursorVisible());
}

}  // namespace
