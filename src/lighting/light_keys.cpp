#include "lighting/light_keys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/decimal_text.h"
#include "entities/entity_keys.h"
#include "entities/entity_position.h"

const char* LightKeys::Text(ModernKeyName key) const { return ValueForKey(entity_, key.text()); }

Status LightKeys::Note(ModernKeyName key, const char* value, const char* what) {
  return NoteOf(key.text(), value, what);
}

Status LightKeys::NoteOf(const char* key, const char* value, const char* what) {
  return reporter_.PrintNote("%s: \"%s\" \"%s\" %s", HeadingOf(bsp_, entity_, entityNumber_).text, key, value,
                             what);
}

Status LightKeys::Number(ModernKeyName key, double* value, bool* present) {
  *present = false;
  const char* text = Text(key);
  if (text == nullptr) return Status();
  const double number = DecimalFromText(text);
  if (!std::isfinite(number)) return NoteOf(key.text(), text, "is no finite number; ignored");
  *value = number;
  *present = true;
  return Status();
}

Status LightKeys::Triple(ModernKeyName key, double value[3], bool* present) {
  *present = false;
  const char* text = Text(key);
  if (text == nullptr) return Status();
  double x, y, z;
  if (std::sscanf(text, "%lf %lf %lf", &x, &y, &z) != 3 || !std::isfinite(x) || !std::isfinite(y) ||
      !std::isfinite(z)) {
    return NoteOf(key.text(), text, "is not three finite numbers; ignored");
  }
  value[0] = x;
  value[1] = y;
  value[2] = z;
  *present = true;
  return Status();
}
