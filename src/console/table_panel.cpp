/*
 * Writes the right-hand panel: two headings, then a line for each figure that the tableFigures_
 * callback returns, or the headings alone when there is no callback.
 */
#include "console/display.h"
#include "console/markup.h"

void Display::DrawBspStats() {
  GotoCell(console_, 47, 5);
  HideCursor(console_);
  PrintMarkup(console_, "$b4$f7Map file data:$n");
  PrintMarkup(console_, "      $f7none$n$n");
  PrintMarkup(console_, "$f7BSP file data:$n");
  if (!tableFigures_) return;
  for (const TableFigure& figure : tableFigures_()) {
    switch (figure.kind) {
      case TableFigure::Kind::kRecords:
        PrintMarkup(console_, "$f2%5i $f3%-13s$f6%6i bytes$n", figure.count, figure.label, figure.bytes);
        break;
      case TableFigure::Kind::kTextures:
        // The count shows as 0 whatever figure.count holds; 8 letters, 10 blanks and the 0 fill
        // the 19 cells of %-13s and %6i.
        if (figure.bytes == 0) {
          PrintMarkup(console_, "$f2    0 $f3textures          $f60 bytes$n");
        } else {
          PrintMarkup(console_, "$f2%5i $f3%-13s$f6%6i bytes$n", figure.count, figure.label, figure.bytes);
        }
        break;
      case TableFigure::Kind::kBytes:
        PrintMarkup(console_, "$f2      $f3%-13s$f6%6i bytes$n", figure.label, figure.bytes);
        break;
    }
  }
}
