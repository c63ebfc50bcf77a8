/*
 * Turns decimal text into int32 through a range-checked double.
 */
#include "entities/number_text.h"

#include <cmath>

#include "common/decimal_text.h"

int32_t TruncateToInt32(double value) {
  // NaN fails both comparisons below, so it needs its own test.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t IntegerFromText(const char* text) { return TruncateToInt32(DecimalFromText(text)); }
