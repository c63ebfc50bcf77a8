/*
 * Picks a thread count from the processors this process may use, or from a text that overrides
 * them, within 1 to kMostLightingThreads.
 */
#include "driver/thread_count.h"

#include <sched.h>

#include <thread>

int32_t DefaultLightingThreads() {
  int64_t cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int64_t usable = CPU_COUNT(&allowed);
    // The library may report 0 cores when it cannot tell; the affinity count then stands alone.
    if (usable > 0 && (cores == 0 || usable < cores)) cores = usable;
  }
  if (cores < 1) return 1;
  return cores > kMostLightingThreads ? kMostLightingThreads : static_cast<int32_t>(cores);
}

bool LightingThreadsFromText(const char* text, int32_t* threads) {
  *threads = DefaultLightingThreads();
  if (!text || *text == '\0') return true;
  int64_t value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    // Checked at each digit, so value never passes 10249, however long the text.
    if (value > kMostLightingThreads) return false;
  }
  if (value > 0) *threads = static_cast<int32_t>(value);
  return true;
}
