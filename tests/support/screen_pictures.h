#pragma once

// Pictures of a console's cells for tests: the characters of one row from
// column left to right (inclusive), and the same cells' foreground and
// background colours as one hexadecimal digit a cell.

#include <string>

#include "console/console.h"

inline std::string ScreenPicture(const Console& console, int row, int left, int right, int (*pick)(ConsoleCell)) {
  std::string picture;
  for (int column = left; column <= right; ++column) {
    picture += static_cast<char>(pick(console.ReadCell(column, row)));
  }
  return picture;
}

inline std::string ScreenText(const Console& console, int row, int left = 0, int right = kConsoleColumns - 1) {
  return ScreenPicture(console, row, left, right, [](ConsoleCell cell) -> int { return cell.character; });
}

inline std::string ScreenForeColors(const Console& console, int row, int left = 0, int right = kConsoleColumns - 1) {
  return ScreenPicture(console, row, left, right,
                       [](ConsoleCell cell) -> int { return "0123456789abcdef"[cell.color & 15]; });
}

inline std::string ScreenBackColors(const Console& console, int row, int left = 0, int right = kConsoleColumns - 1) {
  return ScreenPicture(console, row, left, right,
                       [](ConsoleCell cell) -> int { return "0123456789abcdef"[cell.color >> 4]; });
}
