#pragma once

#include <cstdint>
#include <string>

// The 80 x 25 colour text console that the display is drawn on. The cells in
// memory are the truth; when a terminal is attached, the cells that changed
// are drawn on it at every ConsoleFlush, so that standard output never
// carries any of the display.

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;

// Console colours are the PC text-mode values: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms.
struct ConsoleCell {
  uint8_t character;  // code page 437
  uint8_t color;      // background * 16 + foreground
};

extern ConsoleCell consoleCells[kConsoleRows][kConsoleColumns];
extern int consoleCursorColumn;
extern int consoleCursorRow;
extern int consoleForeground;  // 0 to 15
extern int consoleBackground;  // 0 to 7
extern bool consoleCursorVisible;
extern int consoleBellCount;  // bells rung since the process started

// Every cell blank in the current colours, cursor top left.
void ConsoleClear();
// Writes bytes at the cursor in the current colours, moving it right. Cells
// past the end of a row, or outside the screen, are not written.
void ConsoleWrite(const char* bytes, int length);
void ConsoleBell();
void ConsoleSetCursorVisible(bool visible);
// Cells outside the screen read as blank light grey on black and ignore writes.
ConsoleCell ConsoleReadCell(int column, int row);
void ConsoleWriteCell(int column, int row, ConsoleCell cell);

// Draws the changes since the last flush on the terminal, if one is attached.
void ConsoleFlush();

// Switches to the display: opens the controlling terminal on first use (when
// it cannot be opened, only the cells in memory are drawn).
void AttachTerminal();
// Draws on an already open descriptor instead, which the console then owns.
void AttachTerminalDescriptor(int descriptor);

// Leaves the user's terminal usable after the display: attributes reset,
// cursor visible, alternate screen left. Safe to call more than once.
void ReleaseTerminal();

// The same from inside a signal handler: one write(), nothing else.
void ReleaseTerminalFromSignal();

// Keeps the process from ever drawing on a terminal. Unit tests call it so that
// running them from a shell does not take over the shell's screen.
void NeverAttachTerminal();

// Pictures of the screen for tests: the characters of one row from column
// left to right (inclusive), and the same cells' foreground and background
// colours as one hexadecimal digit a cell.
std::string ScreenText(int row, int left = 0, int right = kConsoleColumns - 1);
std::string ScreenForeColors(int row, int left = 0, int right = kConsoleColumns - 1);
std::string ScreenBackColors(int row, int left = 0, int right = kConsoleColumns - 1);
