/*
 * Draws the two progress bars, scaling a value of 0 to 256 to the cells of each and redrawing only
 * on a change.
 */
#include "console/console.h"
#include "console/markup.h"
#include "console/screen.h"

// -1 matches no clamped value, so the first call draws.
int32_t lastProgress = -1;
int32_t lastSubProgress = -1;

namespace {

constexpr int32_t kFullBar = 256;

void DrawBar(int column, int row, int cells, int32_t value, int32_t& lastValue) {
  // Negative values are never passed; should one come, the bar still stays in its cells.
  if (value > kFullBar) value = kFullBar;
  if (value < 0) value = 0;
  if (value != lastValue) {
    // Rounds down: of 76 cells, 255 fills 75 and 3 fills none.
    int filled = value * cells / kFullBar;
    SetBackColor(4);
    SetForeColor(2);
    FillCells(column, row, filled, 1, '#');
    SetForeColor(4);
    FillCells(column + filled, row, cells - filled, 1, '-');
    lastValue = value;
    ConsoleFlush();
  }
  // Runs even for an unchanged value, so the clock keeps moving.
  UpdateClock();
}

}  // namespace

void SetProgress(int32_t value) { DrawBar(2, 2, 76, value, lastProgress); }

void SetSubProgress(int32_t value) { DrawBar(40, 3, 38, value, lastSubProgress); }
