#include "console/display.h"

#include <time.h>

#include <cstring>

#include <utility>

#include "common/wall_clock.h"
#include "console/cell_drawing.h"
#include "console/display_areas.h"
#include "console/markup.h"

namespace {

constexpr int32_t kFullBar = 256;
constexpr int32_t kPauseSliceMilliseconds = 20;
constexpr int32_t kPauseWithDisplayMilliseconds = 1000;
// The map's name follows the title in row 1 up to the column before the
// frame's neighbour.
constexpr int kMapNameColumn = 10;
constexpr size_t kMapNameRoom = static_cast<size_t>(display_areas::kTitleRow.right - 1 - kMapNameColumn + 1);

void SleepMilliseconds(int32_t milliseconds) {
  // Split because the nanoseconds must stay below one second: 1500 ms becomes 1 s and 500000000
  // ns.
  timespec delay{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&delay, nullptr);  // a signal cuts it short; the caller looks at the flags
}

}  // namespace

DisplayTime SystemDisplayTime() { return DisplayTime{CurrentSecond, SleepMilliseconds}; }

Display::Display(Console& console, DisplayTime time, const InterruptCheck& interrupt)
    : console_(console), interrupt_(interrupt), time_(std::move(time)) {}

Status Display::SetupScreen() {
  console_.SetDrawingArea(display_areas::kScreen);
  RestoreScreen(console_);
  startTime_ = lastClockTime_ = time_.currentSecond();
  SetForeColor(console_, 7);
  SetBackColor(console_, 4);
  DrawBox(console_, 0, 0, kScreenWidth, kScreenHeight);
  lastProgress_ = -1;
  lastSubProgress_ = -1;
  messageRow_ = 5;
  DrawVLine(console_, 45, 5, kScreenHeight - 6);
  DrawHLine(console_, 1, 4, kScreenWidth - 2);
  console_.SetDrawingArea(CellArea{2, 3, 77, 3});  // the clock line's header and the second bar's cells
  GotoCell(console_, 2, 3);
  PrintMarkup(console_,
              "$f3Elapsed time: $f200:00:00       $f30 $f7Kbytes $f4--------------------------------------$f3");
  if (Status s = SetProgress(0); !s.ok()) return s;
  return SetSubProgress(0);
}

void Display::ShowTitle() {
  console_.SetDrawingArea(display_areas::kTitleRow);
  GotoCell(console_, 2, 1);
  PrintMarkup(console_, "$b4$f7Lumo$f4 -");
}

void Display::ShowMapName(const char* path) {
  console_.SetDrawingArea(display_areas::kTitleRow);
  GotoCell(console_, kMapNameColumn, 1);
  // A path too long for the row keeps its end, where the map's name is.
  const size_t length = std::strlen(path);
  if (length <= kMapNameRoom) {
    PrintMarkupAndText(console_, "$f2", path);
    return;
  }
  PrintMarkupAndText(console_, "$f2...", path + (length - (kMapNameRoom - 3)));
}

Status Display::Line(LineKind kind, const char* message) {
  // What the window shows of the line, which a row too narrow for it wraps
  // at a blank; the log has it whole.
  char shown[1024 + 8];
  size_t shownLength = 0;
  const char* prefix = kind == LineKind::kWarning ? "*** " : "";
  for (const char* c = prefix; *c != 0; ++c) shown[shownLength++] = *c;
  for (const char* c = message; *c != 0 && shownLength < sizeof shown - 1; ++c) {
    if (*c >= 32 && *c <= 126) shown[shownLength++] = *c;  // as the console writer keeps them
  }
  shown[shownLength] = 0;

  const bool noteLike = kind == LineKind::kNote || kind == LineKind::kWarningDetail;
  const int column = noteLike ? 2 : 4;
  const size_t width = static_cast<size_t>(display_areas::kMessageText.right - column + 1);
  SetBackColor(console_, 4);
  if (noteLike) SetForeColor(console_, 7);
  size_t at = 0;
  do {
    size_t end = shownLength;
    if (end - at > width) {
      end = at + width;
      // The last blank that leaves a row's worth; a word longer than a row
      // is cut.
      size_t blank = end;
      while (blank > at && shown[blank] != ' ') --blank;
      if (blank > at) end = blank;
    }
    if (messageRow_ > kScreenHeight - 2) {
      if (!noteLike) SetForeColor(console_, 7);
      ScrollMessages();
      --messageRow_;
    }
    if (kind == LineKind::kMessage) SetForeColor(console_, 2);
    if (kind == LineKind::kWarning) SetForeColor(console_, 1);
    console_.SetDrawingArea(display_areas::kMessageText);
    GotoCell(console_, column, messageRow_);
    // The text carries names from the map and the command line, so neither
    // a "%" nor a "$" in it may be read as anything but itself.
    const char kept = shown[end];
    shown[end] = 0;
    PrintMarkupAndText(console_, "", shown + at);
    shown[end] = kept;
    ++messageRow_;
    at = end;
    while (at < shownLength && shown[at] == ' ') ++at;
  } while (at < shownLength);

  switch (kind) {
    case LineKind::kMessage:
      if (log_) LogMarkupAndText(*log_, "$t", message);
      break;
    case LineKind::kWarning:
      if (log_) LogMarkupAndText(*log_, "*** ", message);
      keptLines_.Keep("*** ", message);
      break;
    case LineKind::kNote:
      if (log_) LogMarkupAndText(*log_, "", message);
      // Only the notes that the summary counts are the map's: the face
      // loop's start is a note that says nothing of it.
      if (noteCount() != notesKept_) keptLines_.Keep("", message);
      notesKept_ = noteCount();
      break;
    case LineKind::kWarningDetail:
      if (log_) LogMarkupAndText(*log_, "", message);
      keptLines_.Keep("", message);
      break;
  }
  DrawBspStats();
  return UpdateClock();
}

void Display::ScrollMessages() {
  console_.SetDrawingArea(display_areas::kMessageScroll);
  MoveCells(console_, 0, 6, 43, kScreenHeight - 2, 0, 5);
  FillCells(console_, 1, kScreenHeight - 2, 42, 1, ' ');
}

Status Display::Pause() {
  ++pauseCount_;
  // The first safe point lets the terminal answer a resize, which decides
  // whether the display is shown.
  if (Status s = SafePoint(); !s.ok()) return s;
  const int32_t length = pauseMilliseconds_.value_or(console_.ShownOnTerminal() ? kPauseWithDisplayMilliseconds : 0);
  // Sleeps in short slices so that an interrupt is noticed between them: 50 ms would run as 20, 20
  // and 10. A length of 0 skips the loop.
  for (int32_t left = length; left > 0; left -= kPauseSliceMilliseconds) {
    time_.sleep(left < kPauseSliceMilliseconds ? left : kPauseSliceMilliseconds);
    if (Status s = SafePoint(); !s.ok()) return s;
  }
  return Status();
}

// The cells are complete between two drawing calls, so here the terminal may
// be drawn anew from them.
Status Display::SafePoint() {
  // Flushed before the check, so the screen is up to date even when the run is about to stop.
  console_.Flush();
  if (interrupt_.Pending()) return Status::Interrupted();
  return Status();
}

Status Display::CountMemory(int32_t size) {
  if (!MemoryFigure::CountableSize(size)) return Status::OutOfMemory();
  if (!memory_.Add(size)) return Status();
  // Forces a redraw even within the second already shown.
  lastClockTime_ = -1;
  return UpdateClock();
}

Status Display::SetProgress(int32_t value) { return DrawBar(2, 2, 76, value, lastProgress_); }

Status Display::SetSubProgress(int32_t value) { return DrawBar(40, 3, 38, value, lastSubProgress_); }

Status Display::DrawBar(int column, int row, int cells, int32_t value, int32_t& lastValue) {
  console_.SetDrawingArea(CellArea{column, row, column + cells - 1, row});
  // Negative values are never passed; should one come, the bar still stays in its cells.
  if (value > kFullBar) value = kFullBar;
  if (value < 0) value = 0;
  if (value != lastValue) {
    int filled = value * cells / kFullBar;
    SetBackColor(console_, 4);
    SetForeColor(console_, 2);
    FillCells(console_, column, row, filled, 1, '#');
    SetForeColor(console_, 4);
    FillCells(console_, column + filled, row, cells - filled, 1, '-');
    lastValue = value;
    console_.Flush();
  }
  return UpdateClock();
}

Status Display::UpdateClock() {
  if (Status s = SafePoint(); !s.ok()) return s;
  int32_t now = time_.currentSecond();
  if (now == lastClockTime_) return Status();
  long elapsed = static_cast<long>(now) - startTime_;
  if (elapsed > 0) {
    console_.SetDrawingArea(display_areas::kClockLine);
    GotoCell(console_, 16, 3);
    PrintMarkup(console_, "$f2%02ld:%02ld:%02ld $f3%7ld$f7 Kbytes", elapsed / 3600, (elapsed / 60) % 60,
                elapsed % 60, static_cast<long>(memory_.bytes() / 1024));
  }
  lastClockTime_ = now;
  return Status();
}

void Display::Restore() {
  console_.SetDrawingArea(display_areas::kScreen);
  RestoreScreen(console_);
}
