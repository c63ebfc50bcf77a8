#include "entities/switchable_styles.h"

#include <cstring>

#include "common/fatal_error.h"

char switchNames[MAX_SWITCHABLE_STYLES][64];
int32_t switchCount;

int32_t SwitchableStyleFor(const char* name, int add) {
  for (int32_t i = 0; i < switchCount; ++i) {
    if (std::strcmp(switchNames[i], name) == 0) return FIRST_SWITCHABLE_STYLE + i;
  }
  if (!add) return -1;

  // Giving the light no style, or a shared one, would quietly make it light
  // the map as if always on, or switch with another group: refuse instead.
  if (switchCount == MAX_SWITCHABLE_STYLES)
    FatalError("SwitchableStyleFor: more than %d switchable light names; \"%.63s\" would be one too many",
               MAX_SWITCHABLE_STYLES, name);
  if (std::strlen(name) >= sizeof switchNames[0])
    FatalError("SwitchableStyleFor: switchable light name \"%.63s...\" is longer than 63 characters", name);

  std::strcpy(switchNames[switchCount], name);
  return FIRST_SWITCHABLE_STYLE + switchCount++;
}
