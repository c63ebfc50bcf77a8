#pragma once

#include <cstdint>

#include "common/status.h"

// Where the stages of a run report what they do: the full-screen display in
// a real run, a recorder in tests. Every call that can see an interrupt
// returns a status, so that Ctrl+C ends the run at the same safe points
// whoever listens.
class Reporter {
 public:
  enum class LineKind {
    kMessage,
    kWarning,
    kNote,
    kWarningDetail,  // a line that says where the warning before it arose; shown and logged as a note
  };

  virtual ~Reporter() = default;

  // One line of the message window, also copied to the log. The text is
  // shown as it is: it may hold names from the map or the command line, so a
  // "$" in it is a "$", never a colour or a line break.
  virtual Status Line(LineKind kind, const char* text) = 0;
  // The pause that follows every warning.
  virtual Status Pause() = 0;
  // A block of size bytes that the run keeps until it ends; it joins the
  // memory figure with the 4 bytes of its header.
  virtual Status CountMemory(int32_t size) = 0;
  // The progress bar: 0 (empty) to 256 (full).
  virtual Status SetProgress(int32_t value) = 0;

  // printf-style forms of Line, cut at 1023 characters.
  Status PrintMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  Status PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A note tells the map maker something about the map (a key that gives
  // nothing, a light that lights nothing); the summary at the end of the run
  // counts them.
  Status PrintNote(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A note line that belongs to the warning before it, saying where it
  // arose: not counted, since the warning is counted once however many
  // lines it takes.
  Status PrintWarningDetail(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The notes printed so far through PrintNote.
  int32_t noteCount() const { return noteCount_; }

 private:
  int32_t noteCount_ = 0;
};
