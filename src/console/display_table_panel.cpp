#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/display.h"
#include "console/display_areas.h"
#include "console/markup.h"

namespace {

constexpr int kCountWidth = 5;
constexpr int kLabelWidth = 13;
constexpr int kBytesWidth = 6;

// One line of the panel as "$f2<count> $f3<label>$f6<bytes> bytes": the
// count in 5 columns, the label padded to 13, the bytes in 6. A figure wider
// than its field takes its room from the label's padding, down to one
// blank (a line of bytes alone, then from its leading blanks), so that the
// line keeps its 31 columns and never reaches the frame; the largest
// figures a map can hold fit so. count is null for a line of bytes only,
// which has blanks in the count's place.
struct PanelLine {
  PanelLine(const int32_t* count, const char* label, int32_t bytes) {
    char countText[16];
    if (count) {
      std::snprintf(countText, sizeof countText, "%*d", kCountWidth, *count);
    } else {
      std::snprintf(countText, sizeof countText, "%*s", kCountWidth, "");
    }
    char bytesText[16];
    std::snprintf(bytesText, sizeof bytesText, "%*d", kBytesWidth, bytes);
    const int labelLength = static_cast<int>(std::strlen(label));
    int over = static_cast<int>(std::strlen(countText)) - kCountWidth +
               static_cast<int>(std::strlen(bytesText)) - kBytesWidth;
    int padding = std::max(kLabelWidth - labelLength, 0);
    const int fromPadding = std::clamp(over, 0, std::max(padding - 1, 0));
    padding -= fromPadding;
    over -= fromPadding;
    if (count) {
      std::snprintf(text, sizeof text, "$f2%s $f3%s%*s$f6%s bytes$n", countText, label, padding, "", bytesText);
    } else {
      // A line of bytes alone may also give up the blanks where a count
      // would be, and the one after them.
      const int lead = std::max(kCountWidth + 1 - std::max(over, 0), 0);
      std::snprintf(text, sizeof text, "$f2%*s$f3%s%*s$f6%s bytes$n", lead, "", label, padding, "", bytesText);
    }
  }
  char text[112];
};

}  // namespace

void Display::DrawBspStats() {
  console_.SetDrawingArea(display_areas::kPanel);
  GotoCell(console_, 47, 5);
  HideCursor(console_);
  PrintMarkup(console_, "$b4$f7Map file data:$n");
  PrintMarkup(console_, "      $f7none$n$n");
  PrintMarkup(console_, "$f7BSP file data:$n");
  if (!tableFigures_) return;
  figures_.clear();
  tableFigures_(figures_);
  for (const TableFigure& figure : figures_) {
    switch (figure.kind) {
      case TableFigure::Kind::kRecords:
        PrintMarkup(console_, "%s", PanelLine(&figure.count, figure.label, figure.bytes).text);
        break;
      case TableFigure::Kind::kTextures:
        if (figure.bytes == 0) {
          PrintMarkup(console_, "$f2    0 $f3textures          $f60 bytes$n");
        } else {
          PrintMarkup(console_, "%s", PanelLine(&figure.count, figure.label, figure.bytes).text);
        }
        break;
      case TableFigure::Kind::kBytes:
        PrintMarkup(console_, "%s", PanelLine(nullptr, figure.label, figure.bytes).text);
        break;
    }
  }
}
