#pragma once

#include "console/console.h"

// The parts of the display's layout, each the cells that its texts may
// write; the console counts a write outside the part being drawn as stray.
namespace display_areas {

// The frame and everything inside it, drawn at set-up.
inline constexpr CellArea kScreen = {0, 0, kConsoleColumns - 1, kDisplayRows - 1};
// Row 1 inside the frame: the face mark at column 1, the title and the map's
// name.
inline constexpr CellArea kTitleRow = {1, 1, 78, 1};
inline constexpr CellArea kMainBar = {2, 2, 77, 2};
inline constexpr CellArea kSubBar = {40, 3, 77, 3};
// The clock line; hours past 99 push it one column right.
inline constexpr CellArea kClockLine = {2, 3, 39, 3};
// The message window's text, and the face box drawn in it. Scrolling moves
// one more column at each side, as it always has: the frame's side, which it
// moves onto itself, and column 43, which no text reaches.
inline constexpr CellArea kMessageText = {1, 5, 42, 22};
inline constexpr CellArea kMessageScroll = {0, 5, 43, 22};
// The statistics panel, which keeps clear of the frame at column 79 and the
// column next to it.
inline constexpr CellArea kPanel = {47, 5, 77, 22};

}  // namespace display_areas
