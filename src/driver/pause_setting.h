#pragma once

#include <cstdint>
#include <optional>

// The longest pause LUMO_PAUSE may ask for, in seconds: anything longer is
// far more likely a slip than a wish to wait.
constexpr int32_t kLongestPauseSeconds = 3600;

// The pause after each warning, from the value of LUMO_PAUSE: seconds as a
// decimal number from 0 (no pause) to kLongestPauseSeconds, white space
// around it allowed, cut to whole milliseconds. Unset (null) or empty leave
// *milliseconds empty: the display's default, a second while it is shown
// and none without it. Anything else is false, with *milliseconds empty.
bool PauseMillisecondsFromText(const char* text, std::optional<int32_t>* milliseconds);
