#include "console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ConsoleCell consoleCells[kConsoleRows][kConsoleColumns];
int consoleCursorColumn = 0;
int consoleCursorRow = 0;
int consoleForeground = 7;
int consoleBackground = 0;
bool consoleCursorVisible = true;
int consoleBellCount = 0;

namespace {

constexpr uint8_t kUnknownColor = 0xff;  // no console colour has both nibbles this high

int terminal = -1;  // the controlling terminal, written only
bool terminalTried = false;
bool terminalForbidden = false;

// What the terminal shows, so that a flush sends only the cells that changed.
ConsoleCell shownCells[kConsoleRows][kConsoleColumns];
bool shownCursorVisible = true;
uint8_t shownColor = kUnknownColor;  // the terminal's current attributes
int shownBellCount = 0;
bool cellsChanged = false;

bool InsideScreen(int column, int row) {
  return column >= 0 && column < kConsoleColumns && row >= 0 && row < kConsoleRows;
}

uint8_t CurrentColor() { return static_cast<uint8_t>(consoleBackground * 16 + consoleForeground); }

// PC colour order has blue in bit 0 and red in bit 2; ANSI has them swapped.
int AnsiColor(int pcColor) { return ((pcColor & 1) << 2) | (pcColor & 2) | ((pcColor & 4) >> 2); }

void AppendColor(std::string& out, uint8_t color) {
  int foreground = color & 15;
  int background = (color >> 4) & 7;
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "\x1b[0;%d;%dm", (foreground & 8 ? 90 : 30) + AnsiColor(foreground & 7),
                40 + AnsiColor(background));
  out += sequence;
}

void AppendMove(std::string& out, int column, int row) {
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
  out += sequence;
}

// The code page 437 line characters that the display uses, as UTF-8.
void AppendCharacter(std::string& out, uint8_t character) {
  switch (character) {
    case 218: out += "\u250c"; return;
    case 196: out += "\u2500"; return;
    case 191: out += "\u2510"; return;
    case 179: out += "\u2502"; return;
    case 192: out += "\u2514"; return;
    case 217: out += "\u2518"; return;
    default: break;
  }
  out += (character >= 32 && character <= 126) ? static_cast<char>(character) : ' ';
}

void DropTerminal() {
  if (terminal >= 0) close(terminal);
  terminal = -1;
}

// A terminal that stops taking output (hung up, revoked) is dropped; the run
// goes on with the cells in memory only.
void SendToTerminal(const std::string& out) {
  size_t sent = 0;
  while (terminal >= 0 && sent < out.size()) {
    ssize_t written = write(terminal, out.data() + sent, out.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      DropTerminal();
    }
  }
}

void ForgetShownCells() {
  for (auto& row : shownCells) {
    for (ConsoleCell& cell : row) cell = {0, kUnknownColor};
  }
  cellsChanged = true;
}

}  // namespace

void ConsoleClear() {
  for (auto& row : consoleCells) {
    for (ConsoleCell& cell : row) cell = {' ', CurrentColor()};
  }
  consoleCursorColumn = 0;
  consoleCursorRow = 0;
  cellsChanged = true;
}

void ConsoleWrite(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    if (InsideScreen(consoleCursorColumn, consoleCursorRow)) {
      consoleCells[consoleCursorRow][consoleCursorColumn] = {static_cast<uint8_t>(bytes[i]), CurrentColor()};
      cellsChanged = true;
    }
    ++consoleCursorColumn;
  }
}

void ConsoleBell() { ++consoleBellCount; }

void ConsoleSetCursorVisible(bool visible) { consoleCursorVisible = visible; }

ConsoleCell ConsoleReadCell(int column, int row) {
  if (!InsideScreen(column, row)) return {' ', 7};
  return consoleCells[row][column];
}

void ConsoleWriteCell(int column, int row, ConsoleCell cell) {
  if (!InsideScreen(column, row)) return;
  consoleCells[row][column] = cell;
  cellsChanged = true;
}

void ConsoleFlush() {
  if (terminal < 0) {
    shownBellCount = consoleBellCount;
    cellsChanged = false;
    return;
  }
  std::string out;
  if (cellsChanged) {
    int atColumn = -1;  // where the terminal's cursor is on row atRow, -1 when unknown
    int atRow = -1;
    for (int row = 0; row < kConsoleRows; ++row) {
      for (int column = 0; column < kConsoleColumns; ++column) {
        ConsoleCell cell = consoleCells[row][column];
        ConsoleCell& shown = shownCells[row][column];
        if (cell.character == shown.character && cell.color == shown.color) continue;
        if (atRow != row || atColumn != column) AppendMove(out, column, row);
        if (cell.color != shownColor) {
          AppendColor(out, cell.color);
          shownColor = cell.color;
        }
        AppendCharacter(out, cell.character);
        shown = cell;
        atRow = row;
        // After the last column the terminal's cursor waits to wrap: move it explicitly.
        atColumn = column + 1 < kConsoleColumns ? column + 1 : -1;
      }
    }
    cellsChanged = false;
  }
  for (; shownBellCount < consoleBellCount; ++shownBellCount) out += '\a';
  if (consoleCursorVisible != shownCursorVisible) {
    out += consoleCursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    shownCursorVisible = consoleCursorVisible;
  }
  if (consoleCursorVisible && InsideScreen(consoleCursorColumn, consoleCursorRow)) {
    AppendMove(out, consoleCursorColumn, consoleCursorRow);
  }
  if (!out.empty()) SendToTerminal(out);
}

void AttachTerminal() {
  if (terminalTried || terminalForbidden) return;
  terminalTried = true;
  int descriptor = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return;
  // Whatever way the run ends, the user's shell gets its terminal back.
  std::atexit(ReleaseTerminal);
  AttachTerminalDescriptor(descriptor);
}

void AttachTerminalDescriptor(int descriptor) {
  DropTerminal();
  terminal = descriptor;
  shownBellCount = consoleBellCount;
  shownCursorVisible = true;
  shownColor = kUnknownColor;
  ForgetShownCells();
  SendToTerminal("\x1b[?1049h\x1b[0m\x1b[2J");
}

void ReleaseTerminal() {
  if (terminal < 0) return;
  ConsoleFlush();
  SendToTerminal("\x1b[0m\x1b[?25h\x1b[?1049l");
  DropTerminal();
}

void ReleaseTerminalFromSignal() {
  static const char kReset[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  if (terminal >= 0 && write(terminal, kReset, sizeof kReset - 1) < 0) {
    // Nothing more can be done from a signal handler.
  }
}

void NeverAttachTerminal() {
  terminalForbidden = true;
  ReleaseTerminal();
}

namespace {

std::string ScreenPicture(int row, int left, int right, int (*pick)(ConsoleCell)) {
  std::string picture;
  for (int column = left; column <= right; ++column) picture += static_cast<char>(pick(ConsoleReadCell(column, row)));
  return picture;
}

int CellCharacter(ConsoleCell cell) { return cell.character; }
int CellForeground(ConsoleCell cell) { return "0123456789abcdef"[cell.color & 15]; }
int CellBackground(ConsoleCell cell) { return "0123456789abcdef"[cell.color >> 4]; }

}  // namespace

std::string ScreenText(int row, int left, int right) { return ScreenPicture(row, left, right, CellCharacter); }
std::string ScreenForeColors(int row, int left, int right) {
  return ScreenPicture(row, left, right, CellForeground);
}
std::string ScreenBackColors(int row, int left, int right) {
  return ScreenPicture(row, left, right, CellBackground);
}
