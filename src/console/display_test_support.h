#pragma once

// Shared set-up of the console tests: a fresh display on the in-memory screen.

#include <cstdint>
#include <cstring>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"
#include "console/console.h"
#include "console/counted_alloc.h"
#include "console/interrupt.h"
#include "console/screen.h"

// SetupScreen, repeated in the rare case that a second begins while it runs, so
// that the clock line is the header's and startTime equals lastClockTime.
inline void SetupScreenWithinOneSecond() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    SetupScreen();
    if (lastClockTime == startTime) return;
  }
}

inline void StartFreshDisplay() {
  std::memset(&bspData, 0, sizeof bspData);
  logFile = nullptr;
  interruptPending = 0;
  allocatedBytes = 0;
  shownBytes = 0;
  SetupScreenWithinOneSecond();
}

// Redraws the clock as if the display had been set up elapsed seconds ago.
inline void ShowClockAfter(int32_t elapsed) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    startTime = CurrentSecond() - elapsed;
    lastClockTime = -1;
    UpdateClock();
    if (lastClockTime - startTime == elapsed) return;
  }
}
