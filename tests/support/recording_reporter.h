#pragma once

// A Reporter for tests that keeps everything it is told, and can play an
// interrupt at a chosen call.

#include <cstdint>
#include <string>
#include <vector>

#include "common/reporter.h"

class RecordingReporter : public Reporter {
 public:
  struct ReportedLine {
    LineKind kind;
    std::string text;
  };

  std::vector<ReportedLine> lines;
  int32_t pauses = 0;
  int64_t memoryBytes = 0;  // the sizes counted, without headers
  std::vector<int32_t> progress;
  // When 0 or more: the number of calls that could see an interrupt (lines,
  // pauses, memory, progress) to let through; the next reports Interrupted.
  int32_t interruptAfter = -1;

  Status Line(LineKind kind, const char* text) override {
    lines.push_back({kind, text});
    return Checkpoint();
  }
  Status Pause() override {
    ++pauses;
    return Checkpoint();
  }
  Status CountMemory(int32_t size) override {
    memoryBytes += size;
    return Checkpoint();
  }
  Status SetProgress(int32_t value) override {
    progress.push_back(value);
    return Checkpoint();
  }

  // The lines as the log would have them: a tab before messages, "*** "
  // before warnings, each ending in a line feed (markup left in).
  std::string LogText() const {
    std::string text;
    for (const ReportedLine& line : lines) {
      if (line.kind == LineKind::kMessage) text += "\t";
      if (line.kind == LineKind::kWarning) text += "*** ";
      text += line.text + "\n";
    }
    return text;
  }

 private:
  Status Checkpoint() {
    if (interruptAfter < 0) return Status();
    if (interruptAfter == 0) return Status::Interrupted();
    --interruptAfter;
    return Status();
  }
};
