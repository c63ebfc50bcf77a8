/*
 * Reads an entity's keys as text, one number or three, and reports malformed values through
 * KeyNotes. Number and Triple clear *present first and set it only on success, leaving value
 * untouched otherwise, so a caller's default survives. Notes return no status; the first failure
 * stays in KeyNotes.
 */
#include "lighting/light_keys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/decimal_text.h"
#include "entities/entity_keys.h"
#include "entities/entity_position.h"

const char* LightKeys::Text(ModernKeyName key) const { return ValueForKey(entity_, key.text()); }

void KeyNotes::Print(const char* heading, const char* key, const char* value, const char* what) {
  if (!status_.ok()) return;
  status_ = reporter_.PrintNote("%s: \"%s\" \"%s\" %s", heading, key, value, what);
}

void LightKeys::Note(ModernKeyName key, const char* value, const char* what) { NoteOf(key.text(), value, what); }

void LightKeys::NoteHeld(ModernKeyName key, double low, double high, const char* unit) {
  // A long unit is cut off here rather than written past the buffer.
  char what[96];
  std::snprintf(what, sizeof what, "is held to %g..%g%s%s", low, high, unit[0] != 0 ? " " : "", unit);
  // Prints the value as the map has it, not the held one, so the key must be present.
  NoteOf(key.text(), Text(key), what);
}

void LightKeys::NoteOf(const char* key, const char* value, const char* what) {
  notes_.Print(HeadingOf(bsp_, entity_, entityNumber_).text, key, value, what);
}

void LightKeys::Number(ModernKeyName key, double* value, bool* present) {
  *present = false;
  const char* text = Text(key);
  if (text == nullptr) return;
  const double number = DecimalFromText(text);
  if (!std::isfinite(number)) {
    NoteOf(key.text(), text, "is no finite number; ignored");
    return;
  }
  *value = number;
  *present = true;
}

void LightKeys::Triple(ModernKeyName key, double value[3], bool* present) {
  *present = false;
  const char* text = Text(key);
  if (text == nullptr) return;
  // Parsed into locals so that a bad third number cannot leave value half changed. Text after the
  // third is ignored: "1 2 3 4" reads as 1, 2, 3.
  double x, y, z;
  if (std::sscanf(text, "%lf %lf %lf", &x, &y, &z) != 3 || !std::isfinite(x) || !std::isfinite(y) ||
      !std::isfinite(z)) {
    NoteOf(key.text(), text, "is not three finite numbers; ignored");
    return;
  }
  value[0] = x;
  value[1] = y;
  value[2] = z;
  *present = true;
}
