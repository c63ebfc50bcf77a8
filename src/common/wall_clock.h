#pragma once

#include <cstdint>

// Calendar time in whole seconds since the epoch (the 32-bit value taken as
// unsigned), as a double. Differences of two readings are elapsed seconds.
double WallClockSeconds();

// The same cut to 32 bits, the way the display counts its seconds.
int32_t CurrentSecond();
