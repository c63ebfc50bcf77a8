#include "common/wall_clock.h"

#include <ctime>

double WallClockSeconds() {
  return static_cast<double>(static_cast<uint32_t>(std::time(nullptr)));
}

int32_t CurrentSecond() {
  // Through uint32 so that the cut to 32 bits is a defined wrap-around.
  return static_cast<int32_t>(static_cast<uint32_t>(WallClockSeconds()));
}
