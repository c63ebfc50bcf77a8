#pragma once

#include <cstdint>

// Truncates toward zero. Values beyond the int32 range give its nearest end and
// NaN gives 0, so that no text in a map can make the conversion undefined.
int32_t TruncateToInt32(double value);

// The leading decimal number of text (text without one gives 0), truncated
// toward zero as above.
int32_t IntegerFromText(const char* text);
