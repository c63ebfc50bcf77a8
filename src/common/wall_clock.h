#pragma once

// Calendar time in whole seconds since the epoch (the 32-bit value taken as
// unsigned), as a double. Differences of two readings are elapsed seconds.
double WallClockSeconds();
