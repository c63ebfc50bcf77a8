#pragma once

#include <cstdint>

// The longest pause LUMO_PAUSE may ask for, in seconds: anything longer is
// far more likely a slip than a wish to wait.
constexpr int32_t kLongestPauseSeconds = 3600;
constexpr int32_t kDefaultPauseMilliseconds = 1000;

// The pause after each warning, from the value of LUMO_PAUSE: seconds as a
// decimal number from 0 (no pause) to kLongestPauseSeconds, white space
// around it allowed, cut to whole milliseconds. Unset (null) or empty mean
// the default second. Anything else is false, with *milliseconds set to the
// default.
bool PauseMillisecondsFromText(const char* text, int32_t* milliseconds);
