#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/disk.h"
#include "common/interrupt_check.h"
#include "common/memory_figure.h"
#include "common/reporter.h"
#include "common/status.h"
#include "common/table_figure.h"
#include "console/console.h"
#include "console/kept_lines.h"

// Where the display takes the time from: the calendar second its clock line
// counts, and how a pause sleeps, a slice at a time. A run hands it the
// system's; a test, a clock it sets or a sleep that takes no time.
struct DisplayTime {
  std::function<int32_t()> currentSecond;
  std::function<void(int32_t milliseconds)> sleep;
};

// The wall clock's second and the system's sleep, which a signal cuts short.
DisplayTime SystemDisplayTime();

// The full-screen display of a run, drawn on a console: the frame with the
// title, the progress bars, the clock line with the elapsed time and the
// memory figure, the message window, the statistics panel and the face box.
// Every message line is also copied to the log. The clock line and the panel
// change only when a message line, a progress bar or the memory figure
// moves; each of those, and each slice of a pause, is a safe point: it first
// lets the terminal answer a resize, a resume or Ctrl+Z, then looks for an
// interrupt.
class Display : public Reporter {
 public:
  // time: the clock and the sleep; interrupt: what each safe point asks.
  Display(Console& console, DisplayTime time, const InterruptCheck& interrupt);

  // The log that message lines are copied to, or null for none. Not owned.
  void SetLog(AppendableFile* log) { log_ = log; }
  // Where the panel takes the figures of the map's tables: a routine that
  // fills the list it is given (the panel is redrawn at every message line,
  // so the list is kept and reused).
  void SetTableFigures(std::function<void(std::vector<TableFigure>&)> figures) { tableFigures_ = std::move(figures); }
  // The length of the pause after a warning. Empty, as at the start: a
  // second while the display is shown on a terminal, so that a watcher can
  // read the warning, and none without one, since nobody is there to read
  // it; judged at each warning, as a resize may hide or show the display.
  void SetPauseMilliseconds(std::optional<int32_t> milliseconds) { pauseMilliseconds_ = milliseconds; }

  // Draws the frame, the clock line and the empty bars, and takes the start
  // time.
  Status SetupScreen();
  // "Lumo -" on the title line, then the map's name beside it, shown as it
  // is ("$" included).
  void ShowTitle();
  void ShowMapName(const char* path);

  Status Line(LineKind kind, const char* text) override;
  Status Pause() override;
  Status CountMemory(int32_t size) override;
  Status SetProgress(int32_t value) override;

  // The face loop's box: drawn once with the number of faces, then the
  // figures of each face as it is stored.
  void ShowFaceBox(int32_t faceCount);
  void ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness);
  // The mark in the title line that a face which is no special surface
  // leaves once its lights are added.
  void MarkFace();

  // The second bar, under the first: 0 (empty) to 256 (full).
  Status SetSubProgress(int32_t value);
  // Redraws the elapsed time and the memory figure when a new second has
  // begun; Interrupted when an interrupt has arrived.
  Status UpdateClock();
  // Clears the console, as at the end of a run.
  void Restore();

  // Seconds from the start to the last clock check, as the footer shows them.
  int32_t ElapsedAtLastClock() const { return lastClockTime_ - startTime_; }
  // Seconds from the start to now.
  long SecondsSinceStart() const { return static_cast<long>(time_.currentSecond()) - startTime_; }

  // The pauses begun so far: each warning ends with one, so the run's
  // summary counts its warnings by them.
  int32_t pauseCount() const { return pauseCount_; }
  // The warning and note lines shown so far, the first of them kept.
  const KeptLines& keptLines() const { return keptLines_; }

 private:
  Status SafePoint();
  Status DrawBar(int column, int row, int cells, int32_t value, int32_t& lastValue);
  void ScrollMessages();
  void DrawBspStats();

  Console& console_;
  const InterruptCheck& interrupt_;
  AppendableFile* log_ = nullptr;
  std::function<void(std::vector<TableFigure>&)> tableFigures_;
  std::vector<TableFigure> figures_;
  DisplayTime time_;
  std::optional<int32_t> pauseMilliseconds_;
  int32_t pauseCount_ = 0;
  KeptLines keptLines_;
  int32_t notesKept_ = 0;  // the note count at the last note line

  int32_t messageRow_ = 5;       // row of the next message line
  int32_t startTime_ = 0;        // whole second at set-up
  int32_t lastClockTime_ = 0;    // whole second of the last clock check; -1 forces a redraw
  int32_t lastProgress_ = -1;    // value last drawn in the main bar
  int32_t lastSubProgress_ = -1; // value last drawn in the second bar
  MemoryFigure memory_;
};
