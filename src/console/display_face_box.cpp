#include "console/display.h"
#include "console/display_areas.h"
#include "console/markup.h"

namespace {

const char kFaceBox[] =
    "$b4$f6$f3-----------------------------$n"
    "  $f6Face $f2    0$f6 of $f2%ld$f6  $n"
    "    Face number:      $f2    0$f6  $n"
    "    Face brightness:  $f2    0$f6  $n"
    "    Level brightness: $f2    0$f6  ";

}  // namespace

void Display::ShowFaceBox(int32_t faceCount) {
  console_.SetDrawingArea(display_areas::kMessageText);
  GotoCell(console_, 4, 17);
  PrintMarkup(console_, kFaceBox, static_cast<long>(faceCount));
}

namespace {

// The figure as "%5ld" prints it, straight into the cells at the cursor:
// this runs for every face, on the thread that stores them, where printf and
// the markup reader would cost more than lighting a small face on one core.
void WriteFigure(Console& console, long value) {
  char digits[24];
  int length = 0;
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  char text[24];
  int out = 0;
  for (int pad = length; pad < 5; ++pad) text[out++] = ' ';
  while (length > 0) text[out++] = digits[--length];
  console.Write(text, out);
}

}  // namespace

void Display::ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness) {
  SetForeColor(console_, 2);
  SetBackColor(console_, 4);
  console_.SetDrawingArea(display_areas::kMessageText);
  GotoCell(console_, 11, 18);
  WriteFigure(console_, face);
  console_.Flush();
  GotoCell(console_, 26, 19);
  WriteFigure(console_, face);
  GotoCell(console_, 26, 20);
  WriteFigure(console_, faceBrightness);
  GotoCell(console_, 26, 21);
  WriteFigure(console_, levelBrightness);
  console_.Flush();
}

void Display::MarkFace() {
  SetForeColor(console_, 7);
  SetBackColor(console_, 4);
  console_.SetDrawingArea(display_areas::kTitleRow);
  GotoCell(console_, 1, 1);
  console_.Write(" ", 1);
  console_.Flush();
}
