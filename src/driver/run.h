#pragma once

#include <cstdio>
#include <functional>
#include <optional>

#include "common/disk.h"
#include "common/signals.h"
#include "driver/run_settings.h"

class Terminal;

// What a run may touch outside its own objects.
struct RunEnvironment {
  Disk& disk;
  Terminal* terminal = nullptr;  // the display is drawn there too when set
  std::FILE* output = stdout;    // the completion, error and abort lines
  // After each warning; empty for the display's default (Display::SetPauseMilliseconds).
  std::optional<int32_t> pauseMilliseconds = std::nullopt;
  // How a pause sleeps, a slice at a time; empty for the system's sleep.
  std::function<void(int32_t milliseconds)> sleep = nullptr;
  std::FILE* errors = stderr;  // the summary of warnings and notes, and hints
  // What the display's safe points and the lighting ask; the disk and the
  // terminal are handed theirs when they are made.
  const InterruptCheck* interrupt = &ProcessInterrupt();
};

// Runs the whole lighting job on the map named by fileArgument and returns
// the exit status: 0 when the map was lit and saved, 1 after a failure,
// 255 after an interrupt. A run that warned or noted something ends with one
// line that counts them on errors. With "-v" or "-vf" the process becomes seer at the
// end instead. The signal handlers must be installed already.
int RunLumo(const RunSettings& settings, const char* fileArgument, RunEnvironment& environment);
