/*
 * Redraws elapsed time and memory in the header when the second differs from lastClockTime, so
 * setting that to -1 forces a redraw.
 */
#include "common/wall_clock.h"
#include "console/counted_alloc.h"
#include "console/interrupt.h"
#include "console/markup.h"
#include "console/screen.h"

int32_t startTime = 0;
int32_t lastClockTime = 0;

int32_t CurrentSecond() {
  // Through uint32 so that the cut to 32 bits is a defined wrap-around.
  return static_cast<int32_t>(static_cast<uint32_t>(WallClockSeconds()));
}

void UpdateClock() {
  CheckInterrupt();
  int32_t now = CurrentSecond();
  if (now == lastClockTime) return;
  long elapsed = static_cast<long>(now) - startTime;
  if (elapsed > 0) {
    GotoCell(16, 3);
    // 3725 seconds print as 01:02:05: one hour, 62 % 60 minutes and 5 seconds.
    PrintMarkup("$f2%02ld:%02ld:%02ld $f3%7ld$f7 Kbytes", elapsed / 3600, (elapsed / 60) % 60, elapsed % 60,
                static_cast<long>(allocatedBytes / 1024));
  }
  lastClockTime = now;
}
