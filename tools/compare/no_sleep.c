/* Preloaded by compare_binaries.sh: every sleep returns at once. */
#include <time.h>

int nanosleep(const struct timespec* request, struct timespec* remaining) {
  (void)request;
  if (remaining) remaining->tv_sec = remaining->tv_nsec = 0;
  return 0;
}
