#include "console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/markup.h"

namespace {

// Every test of this binary draws on the in-memory screen only, so that running
// the tests from a shell never takes over the shell's terminal.
const bool kTestsStayOffTheTerminal = (NeverAttachTerminal(), true);

// Everything written to the read end of a pipe so far.
std::string Drain(int readEnd) {
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = read(readEnd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(got));
  return bytes;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(ConsoleTest, TerminalGetsOnlyTheChangedCellsInAnsiColoursAndUtf8Lines) {
  ASSERT_TRUE(kTestsStayOffTheTerminal);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  AttachTerminalDescriptor(ends[1]);

  SetForeColor(7);
  SetBackColor(4);
  RestoreScreen();
  std::string drawn = Drain(ends[0]);
  EXPECT_EQ(drawn.rfind("\x1b[?1049h", 0), 0u) << "the display goes to the alternate screen";
  EXPECT_TRUE(Contains(drawn, "\x1b[?25l")) << "cursor hidden";
  EXPECT_TRUE(Contains(drawn, "\x1b[0;97;44m")) << "white on blue";

  PrintMarkup("%s", "");  // nothing changed: nothing sent
  EXPECT_EQ(Drain(ends[0]), "");

  GotoCell(5, 2);
  PrintMarkup("$c12A$c65B");
  ConsoleWrite("\xda\xc4\xbf\xb3\xc0\xd9", 6);
  ConsoleFlush();
  EXPECT_EQ(Drain(ends[0]),
            "\x1b[3;6H\x1b[0;91;42mA\x1b[0;96;45mB"
            "\x1b[3;8H\u250c\u2500\u2510\u2502\u2514\u2518");

  // Light grey on black, cyan on brown: the PC colour order maps onto ANSI's.
  consoleForeground = 7;
  consoleBackground = 0;
  GotoCell(79, 24);
  PrintMarkup("z");
  consoleForeground = 3;
  consoleBackground = 6;
  GotoCell(0, 0);
  PrintMarkup("y$a");
  EXPECT_EQ(Drain(ends[0]), "\x1b[25;80H\x1b[0;37;40mz\x1b[1;1H\x1b[0;36;43my\a");

  ReleaseTerminal();
  EXPECT_EQ(Drain(ends[0]), "\x1b[0m\x1b[?25h\x1b[?1049l");
  ReleaseTerminal();
  PrintMarkup("after");
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0) << "the console closed its end and sent nothing more";
  close(ends[0]);
}

}  // namespace
