/*
 * Finds the end of a plain decimal number by hand, then gives strtod a copy of exactly that
 * stretch. The scan moves its end mark forward only once a part proves complete, so a dangling
 * point or exponent stays outside the number.
 */
#include "common/decimal_text.h"

#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* at) {
  while (IsDigit(*at)) ++at;
  return at;
}

}  // namespace

double DecimalFromText(const char* text) { return DecimalFromText(text, nullptr); }

double DecimalFromText(const char* text, const char** end) {
  // Set first, so "  " reports no characters read even though the scan skips its spaces.
  if (end) *end = text;
  const char* start = text;
  while (IsDecimalSpace(*start)) ++start;
  const char* at = start;
  if (*at == '+' || *at == '-') ++at;
  const char* digits = at;
  at = SkipDigits(at);
  bool wholeDigits = at != digits;
  bool fractionDigits = false;
  if (*at == '.') {
    const char* fraction = at + 1;
    const char* fractionEnd = SkipDigits(fraction);
    fractionDigits = fractionEnd != fraction;
    if (wholeDigits || fractionDigits) at = fractionEnd;
  }
  if (!wholeDigits && !fractionDigits) return 0;
  if (*at == 'e' || *at == 'E') {
    const char* exponent = at + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    const char* exponentEnd = SkipDigits(exponent);
    // An exponent counts only with digits: "7e+" ends after the 7.
    if (exponentEnd != exponent) at = exponentEnd;
  }
  if (end) *end = at;
  // Only the decimal part reaches the standard conversion, so that it cannot
  // read on into a hexadecimal or named number.
  return std::strtod(std::string(start, at).c_str(), nullptr);
}
