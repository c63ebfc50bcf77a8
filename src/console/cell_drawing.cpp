/*
 * Draws filled rectangles, frames and lines by placing the cursor at the start of each row and
 * writing bytes in the console's current colours. MoveCells works differently: it copies cells
 * with the colours they already have, and leaves the cursor and the current colours alone.
 * Clipping at the screen edge is left to Console, which ignores writes outside the screen.
 */
#include "console/cell_drawing.h"

#include <cstdint>
#include <vector>

#include "console/markup.h"

namespace {

// Codes above 127 may turn negative in a char; Console::Write casts back to uint8_t, which
// restores them.
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kVertical = static_cast<char>(179);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);

// With a middleLength of 0 or less the two end characters are still written, so a box takes at
// least two columns.
void WriteRun(Console& console, int column, int row, char first, char middle, int middleLength, char last) {
  GotoCell(console, column, row);
  console.Write(&first, 1);
  for (int i = 0; i < middleLength; ++i) console.Write(&middle, 1);
  console.Write(&last, 1);
}

}  // namespace

void FillCells(Console& console, int column, int row, int length, int rowCount, int character) {
  char byte = static_cast<char>(character);
  for (int line = 0; line < rowCount; ++line) {
    // Write only moves the cursor right, so each row needs its own positioning.
    GotoCell(console, column, row + line);
    for (int i = 0; i < length; ++i) console.Write(&byte, 1);
  }
}

void DrawBox(Console& console, int column, int row, int width, int height) {
  int inside = width - 2;
  WriteRun(console, column, row, kTopLeft, kHorizontal, inside, kTopRight);
  for (int line = 1; line < height - 1; ++line) {
    WriteRun(console, column, row + line, kVertical, ' ', inside, kVertical);
  }
  WriteRun(console, column, row + height - 1, kBottomLeft, kHorizontal, inside, kBottomRight);
}

void DrawHLine(Console& console, int column, int row, int length) {
  FillCells(console, column, row, length, 1, kHorizontal);
}

void DrawVLine(Console& console, int column, int row, int length) {
  FillCells(console, column, row, 1, length, kVertical);
}

void MoveCells(Console& console, int left, int top, int right, int bottom, int toColumn, int toRow) {
  // Cells off the screen do not exist: trim the source and shift the target alike.
  if (left < 0) {
    // Subtracting a negative left moves the target right: left -5 with toColumn 0 gives 5, where
    // source column 0 belongs.
    toColumn -= left;
    left = 0;
  }
  if (top < 0) {
    toRow -= top;
    top = 0;
  }
  if (right >= kConsoleColumns) right = kConsoleColumns - 1;
  if (bottom >= kConsoleRows) bottom = kConsoleRows - 1;
  // Nothing of the source is on the screen, and the sizes below would not be positive.
  if (right < left || bottom < top) return;

  int width = right - left + 1;
  int height = bottom - top + 1;
  // Two bytes per cell. The whole source is read before the first write, since an overlapping
  // target would otherwise overwrite cells not yet copied.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * 2);
  size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      ConsoleCell cell = console.ReadCell(column, row);
      buffer[at++] = cell.character;
      buffer[at++] = cell.color;
    }
  }
  at = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column, at += 2) {
      console.WriteCell(toColumn + column, toRow + row, {buffer[at], buffer[at + 1]});
    }
  }
}
