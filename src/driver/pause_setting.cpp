/*
 * Turns the text of a pause setting into whole milliseconds, clearing the result first so that a
 * refused text leaves it empty.
 */
#include "driver/pause_setting.h"

#include "common/decimal_text.h"

bool PauseMillisecondsFromText(const char* text, std::optional<int32_t>* milliseconds) {
  milliseconds->reset();
  if (!text || *text == '\0') return true;
  const char* end = text;
  double seconds = DecimalFromText(text, &end);
  if (end == text) return false;
  while (IsDecimalSpace(*end)) ++end;
  if (*end != '\0') return false;
  // Written this way round, a not-a-number would fail too.
  if (!(seconds >= 0 && seconds <= kLongestPauseSeconds)) return false;
  *milliseconds = static_cast<int32_t>(seconds * 1000);
  return true;
}
