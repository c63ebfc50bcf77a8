/*
 * Gives a Terminal the write end of a pipe and compares the exact bytes it sends with what the
 * console's cells should produce. Drain empties the pipe after each step, so each comparison
 * covers just the output since the one before. The tests follow a terminal from attaching through
 * drawing, resize and resume signals to its release, and check which terminal types and sizes can
 * show the display.
 */
#include "console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/markup.h"
#include "console/terminal.h"
#include "test_interrupt.h"

namespace {

// Everything written to the read end of a pipe so far.
std::string Drain(int readEnd) {
  std::string bytes;
  char chunk[4096];
  // Ends on -1 from an empty pipe or 0 at its end. The read end must be non-blocking, or the read
  // of an empty pipe would wait forever.
  for (ssize_t got; (got = read(readEnd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(got));
  return bytes;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(ConsoleTest, TerminalGetsOnlyTheChangedCellsInAnsiColoursAndUtf8Lines) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  Console console;
  Beep(console);  // rung before the terminal was attached: never sent
  Terminal terminal(ends[1], NoInterrupt());
  EXPECT_EQ(Drain(ends[0]), "\x1b[?1049h\x1b[0m\x1b[2J") << "the display goes to a cleared alternate screen";
  console.AttachMirror(&terminal);

  SetForeColor(console, 7);
  SetBackColor(console, 4);
  RestoreScreen(console);
  // RestoreScreen has sent its output by itself, without a Flush from the test.
  std::string drawn = Drain(ends[0]);
  EXPECT_TRUE(Contains(drawn, "\x1b[?25l")) << "cursor hidden";
  EXPECT_TRUE(Contains(drawn, "\x1b[0;97;44m")) << "white on blue";
  EXPECT_FALSE(Contains(drawn, "\a"));

  PrintMarkup(console, "%s", "");  // nothing changed: nothing sent
  EXPECT_EQ(Drain(ends[0]), "");

  GotoCell(console, 5, 2);
  PrintMarkup(console, "$c12A$c65B");
  console.Write("\xda\xc4\xbf\xb3\xc0\xd9", 6);
  // Console::Write only changes cells, so these six need a Flush of their own.
  console.Flush();
  // Terminal positions are row first and start at 1: column 5, row 2 becomes 3;6. The digits after
  // $c are foreground and background, so 12 is bright red on green.
  EXPECT_EQ(Drain(ends[0]),
            "\x1b[3;6H\x1b[0;91;42mA\x1b[0;96;45mB"
            "\x1b[3;8H\u250c\u2500\u2510\u2502\u2514\u2518");

  // Light grey on black, cyan on brown: the PC colour order maps onto ANSI's.
  // The console's last row, which the display never uses, is never sent: on
  // a terminal of 24 rows it would scroll the screen.
  console.SetColors(7, 0);
  GotoCell(console, 79, 24);
  PrintMarkup(console, "z");
  GotoCell(console, 79, 23);
  PrintMarkup(console, "x");
  // Red and blue bits trade places between the two colour orders: cyan 3 becomes 6, sent as 36,
  // and brown 6 becomes 3, sent as 43.
  console.SetColors(3, 6);
  GotoCell(console, 0, 0);
  PrintMarkup(console, "y$a");
  // No z appears in these bytes, and the bell follows the y because the cells are sent first.
  EXPECT_EQ(Drain(ends[0]), "\x1b[24;80H\x1b[0;37;40mx\x1b[1;1H\x1b[0;36;43my\a");

  terminal.Release();
  EXPECT_EQ(Drain(ends[0]), "\x1b[0m\x1b[?25h\x1b[?1049l");
  // A second release, and printing after it, must send nothing.
  terminal.Release();
  PrintMarkup(console, "after");
  char byte;
  // A read result of 0 means that the write end is closed; were it still open, the empty pipe
  // would give -1.
  EXPECT_EQ(read(ends[0], &byte, 1), 0) << "the terminal closed its end and sent nothing more";
  close(ends[0]);
}

TEST(ConsoleTest, AfterAResizeOrAResumeTheNextFlushSendsTheWholeScreenAsToAFreshTerminal) {
  Console console;
  SetForeColor(console, 7);
  SetBackColor(console, 4);
  RestoreScreen(console);
  GotoCell(console, 3, 2);
  // Two colours and a line character make the full redraw cover more than blanks.
  PrintMarkup(console, "$f2green$f1red\xc4");

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  Terminal terminal(ends[1], NoInterrupt());
  console.AttachMirror(&terminal);
  console.Flush();
  // The opening sequence and all cells together, kept as the pattern for the redraws below.
  const std::string fresh = Drain(ends[0]);
  ASSERT_EQ(fresh.rfind("\x1b[?1049h\x1b[0m\x1b[2J", 0), 0u);
  Beep(console);
  EXPECT_EQ(Drain(ends[0]), "\a");

  for (int signal : {SIGWINCH, SIGCONT}) {
    SCOPED_TRACE(signal);
    // The handler has run by the time raise returns, so output from it would already be in the
    // pipe.
    std::raise(signal);
    EXPECT_EQ(Drain(ends[0]), "") << "drawn inside the signal handler";
    console.Flush();
    EXPECT_EQ(Drain(ends[0]), fresh) << "every cell again, the bell not rung again";
    console.Flush();
    EXPECT_EQ(Drain(ends[0]), "");
  }
  terminal.Release();
  close(ends[0]);
}

TEST(ConsoleTest, OnlyATerminalWithCursorAddressingAndRoomForTheDisplayShowsIt) {
  struct Case {
    const char* type;
    TerminalSize size;
    bool shows;
  } const cases[] = {
      {"xterm-256color", {80, 25}, true}, {"screen", {200, 60}, true}, {"xterm", {80, 24}, true},
      {"xterm", {79, 24}, false},         {"xterm", {80, 23}, false},  {"xterm", {0, 0}, false},
      {"dumb", {80, 25}, false},          {"", {80, 25}, false},       {nullptr, {80, 25}, false},
  };
  // 80 x 24 is the smallest size that passes, as the last console row is not sent; one column or
  // one row fewer fails.
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalCanShowDisplay(c.type, c.size), c.shows)
        << (c.type ? c.type : "(unset)") << " " << c.size.columns << " x " << c.size.rows;
  }
}

}  // namespace
