#include "console/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/signals.h"

namespace {

constexpr uint8_t kUnknownColor = 0xff;  // no console colour has both nibbles this high

// The alternate screen, plain attributes, every cell blank: where the whole
// console is drawn, at the start and again whenever the screen is unknown.
constexpr char kTakeScreenSequence[] = "\x1b[?1049h\x1b[0m\x1b[2J";

// The most one draw sends: the screen taken, every cell with a move (at most
// "\x1b[24;80H"), a colour (at most "\x1b[0;97;47m") and a character of up
// to three bytes, the cursor shown and moved; with room for bells.
constexpr size_t kLongestDraw =
    sizeof kTakeScreenSequence + kDisplayRows * kConsoleColumns * (8 + 10 + 3) + 6 + 8 + 1024;

// 0 x 0 when the terminal cannot tell.
TerminalSize SizeOf(int descriptor) {
  winsize size = {};
  if (ioctl(descriptor, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_col, size.ws_row};
}

bool InsideDisplay(int column, int row) {
  return column >= 0 && column < kConsoleColumns && row >= 0 && row < kDisplayRows;
}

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

}  // namespace

// A terminal without cursor addressing, or one that cannot tell whether the
// console fits, would show the display garbled: such a run is one without a
// terminal.
bool TerminalCanShowDisplay(const char* type, TerminalSize size) {
  if (!type || *type == '\0' || std::strcmp(type, "dumb") == 0) return false;
  return size.columns >= kConsoleColumns && size.rows >= kDisplayRows;
}

Terminal::Terminal(int descriptor, const InterruptCheck& interrupt)
    : descriptor_(descriptor), interrupt_(interrupt), shownColor_(kUnknownColor) {
  for (auto& row : shownCells_) {
    for (ConsoleCell& cell : row) cell = {0, kUnknownColor};
  }
  out_.reserve(kLongestDraw);
  SetTerminalToRestore(descriptor_);
  InstallTerminalSignalHandlers();
  Send(kTakeScreenSequence);
}

std::unique_ptr<Terminal> Terminal::OpenControlling(const InterruptCheck& interrupt) {
  const char* type = std::getenv("TERM");
  if (!TerminalCanShowDisplay(type, {kConsoleColumns, kConsoleRows})) return nullptr;
  int descriptor = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (!TerminalCanShowDisplay(type, SizeOf(descriptor))) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<Terminal>(descriptor, interrupt);
}

void Terminal::StartMirroring(int bellCount) {
  for (auto& row : shownCells_) {
    for (ConsoleCell& cell : row) cell = {0, kUnknownColor};
  }
  shownColor_ = kUnknownColor;
  shownCursorVisible_ = true;
  shownBellCount_ = bellCount;
}

void Terminal::Draw(Console& console) {
  if (descriptor_ >= 0) AnswerTerminalSignals();
  if (descriptor_ < 0 || tooSmall_) {
    shownBellCount_ = console.bellCount();
    console.TakeCellChanges();
    return;
  }
  try {
    BuildChanges(console);
  } catch (const std::bad_alloc&) {
    // More bells than the room holds, with no memory for them: what the
    // terminal shows is no longer known.
    drawEverything_ = true;
    return;
  }
  if (!out_.empty()) Send(out_);
}

void Terminal::BuildChanges(Console& console) {
  std::string& out = out_;
  out.clear();
  bool cellsChanged = console.TakeCellChanges();
  if (drawEverything_) {
    out = kTakeScreenSequence;
    StartMirroring(shownBellCount_);
    drawEverything_ = false;
    cellsChanged = true;
  }
  if (cellsChanged) {
    int atColumn = -1;  // where the terminal's cursor is on row atRow, -1 when unknown
    int atRow = -1;
    for (int row = 0; row < kDisplayRows; ++row) {
      for (int column = 0; column < kConsoleColumns; ++column) {
        ConsoleCell cell = console.ReadCell(column, row);
        ConsoleCell& shown = shownCells_[row][column];
        if (cell.character == shown.character && cell.color == shown.color) continue;
        if (atRow != row || atColumn != column) AppendMove(out, column, row);
        if (cell.color != shownColor_) {
          AppendColor(out, cell.color);
          shownColor_ = cell.color;
        }
        AppendCharacter(out, cell.character);
        shown = cell;
        atRow = row;
        // After the last column the terminal's cursor waits to wrap: move it explicitly.
        atColumn = column + 1 < kConsoleColumns ? column + 1 : -1;
      }
    }
  }
  for (; shownBellCount_ < console.bellCount(); ++shownBellCount_) out += '\a';
  if (console.cursorVisible() != shownCursorVisible_) {
    out += console.cursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
    shownCursorVisible_ = console.cursorVisible();
  }
  if (console.cursorVisible() && InsideDisplay(console.cursorColumn(), console.cursorRow())) {
    AppendMove(out, console.cursorColumn(), console.cursorRow());
  }
}

// Whatever a resize, a stop or the shell meanwhile did to the screen, the
// cells in memory are the truth: the next Draw sends them all.
void Terminal::AnswerTerminalSignals() {
  if (TakeSuspendRequest()) {
    Send(kTerminalResetSequence);
    SuspendAsCtrlZ();
    drawEverything_ = true;
  }
  if (TakeRedrawRequest()) drawEverything_ = true;
  if (!drawEverything_) return;
  // A terminal that cannot tell its size is drawn on as before.
  TerminalSize size = SizeOf(descriptor_);
  tooSmall_ = size.columns > 0 && (size.columns < kConsoleColumns || size.rows < kDisplayRows);
}

void Terminal::Release() {
  if (descriptor_ < 0) return;
  Send(kTerminalResetSequence);
  Drop();
}

void Terminal::Drop() {
  if (descriptor_ < 0) return;
  SetTerminalToRestore(-1);
  RemoveTerminalSignalHandlers();
  close(descriptor_);
  descriptor_ = -1;
}

// A terminal that stops taking output (hung up, revoked) is dropped; the run
// goes on with the cells in memory only. One that holds a write (output
// stopped) gives way to Ctrl+C: the rest of the output is left unsent and the
// run ends at its next look at the flag.
void Terminal::Send(std::string_view out) {
  size_t sent = 0;
  while (descriptor_ >= 0 && sent < out.size()) {
    ssize_t written = write(descriptor_, out.data() + sent, out.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      if (interrupt_.Pending()) return;
      continue;
    } else {
      Drop();
    }
  }
}
