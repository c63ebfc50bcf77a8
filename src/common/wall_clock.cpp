#include "common/wall_clock.h"

#include <cstdint>
#include <ctime>

double WallClockSeconds() {
  return static_cast<double>(static_cast<uint32_t>(std::time(nullptr)));
}
