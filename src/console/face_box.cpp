/*
 * ShowFaceBox draws the box with zeros and the face total; ShowFace then overwrites just the
 * number fields, so its cells must match the layout of kFaceBox.
 */
#include "console/display.h"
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
  GotoCell(console_, 4, 17);
  PrintMarkup(console_, kFaceBox, static_cast<long>(faceCount));
}

void Display::ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness) {
  SetForeColor(console_, 2);
  SetBackColor(console_, 4);
  // The box starts at column 4 and seven characters precede this number, giving 11; 22 precede
  // each lower one, giving 26, where "$n" also returns.
  GotoCell(console_, 11, 18);
  PrintMarkup(console_, "%5i", face);
  GotoCell(console_, 26, 19);
  PrintMarkup(console_, "%5i$n%5li$n%5li", face, static_cast<long>(faceBrightness),
              static_cast<long>(levelBrightness));
}

void Display::MarkFace() {
  SetForeColor(console_, 7);
  SetBackColor(console_, 4);
  GotoCell(console_, 1, 1);
  PrintMarkup(console_, " ");
}
