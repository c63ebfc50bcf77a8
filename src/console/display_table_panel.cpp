/*
 * Draws the statistics panel from column 47, row 5: fixed headings, then a line for each figure
 * that the caller's routine puts in the list. A redraw goes over the old panel without clearing
 * it, and the fixed label width keeps the columns in place.
 */
#include <cstring>

#include "console/display.h"
#include "console/markup.h"

namespace {

// The label in the 13 columns it takes, padded here rather than by printf,
// which pads one character at a time on every redraw.
struct PaddedLabel {
  explicit PaddedLabel(const char* label) {
    size_t length = std::strlen(label);
    // A longer label is cut so that the bytes stay in their column; "planes" gets 7 blanks.
    if (length > kWidth) length = kWidth;
    std::memcpy(text, label, length);
    std::memset(text + length, ' ', kWidth - length);
    text[kWidth] = 0;
  }
  static constexpr size_t kWidth = 13;
  char text[kWidth + 1];
};

}  // namespace

void Display::DrawBspStats() {
  GotoCell(console_, 47, 5);
  HideCursor(console_);
  PrintMarkup(console_, "$b4$f7Map file data:$n");
  PrintMarkup(console_, "      $f7none$n$n");
  PrintMarkup(console_, "$f7BSP file data:$n");
  if (!tableFigures_) return;
  // Emptying the list keeps its memory for the next redraw.
  figures_.clear();
  tableFigures_(figures_);
  for (const TableFigure& figure : figures_) {
    switch (figure.kind) {
      case TableFigure::Kind::kRecords:
        // The temporary label lives until this call returns, so its text can be passed by pointer.
        PrintMarkup(console_, "$f2%5i $f3%s$f6%6i bytes$n", figure.count, PaddedLabel(figure.label).text,
                    figure.bytes);
        break;
      case TableFigure::Kind::kTextures:
        if (figure.bytes == 0) {
          PrintMarkup(console_, "$f2    0 $f3textures          $f60 bytes$n");
        } else {
          PrintMarkup(console_, "$f2%5i $f3%s$f6%6i bytes$n", figure.count, PaddedLabel(figure.label).text,
                      figure.bytes);
        }
        break;
      case TableFigure::Kind::kBytes:
        PrintMarkup(console_, "$f2      $f3%s$f6%6i bytes$n", PaddedLabel(figure.label).text, figure.bytes);
        break;
    }
  }
}
