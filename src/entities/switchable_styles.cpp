#include "entities/switchable_styles.h"

#include <cstring>

Status SwitchableStyles::SwitchableStyleFor(const char* name, bool add, int32_t* style) {
  for (int32_t i = 0; i < count_; ++i) {
    if (std::strcmp(names_[i], name) == 0) {
      *style = FIRST_SWITCHABLE_STYLE + i;
      return Status();
    }
  }
  if (!add) {
    *style = -1;
    return Status();
  }

  // Giving the light no style, or a shared one, would quietly make it light
  // the map as if always on, or switch with another group: refuse instead.
  if (count_ == MAX_SWITCHABLE_STYLES) {
    return Status::Error("SwitchableStyleFor: more than %d switchable light names; \"%.63s\" would be one too many",
                         MAX_SWITCHABLE_STYLES, name);
  }
  if (std::strlen(name) >= sizeof names_[0]) {
    return Status::Error("SwitchableStyleFor: switchable light name \"%.63s...\" is longer than 63 characters",
                         name);
  }

  std::strcpy(names_[count_], name);
  *style = FIRST_SWITCHABLE_STYLE + count_++;
  return Status();
}
