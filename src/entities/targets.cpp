#include "entities/targets.h"

#include <cstdio>
#include <cstring>

#include "console/interrupt.h"
#include "console/screen.h"
#include "entities/entity.h"
#include "entities/number_text.h"

namespace {

Entity* FindTargetNamed(const char* name) {
  for (int32_t i = 0; i < entityCount; ++i) {
    if (std::strcmp(entityTable[i].targetname, name) == 0) return &entityTable[i];
  }
  return nullptr;
}

void WarnUnmatchedTarget(const Entity& entity) {
  PrintWarning("Warning:  Entity at (%i,%i,%i)", TruncateToInt32(entity.origin.x), TruncateToInt32(entity.origin.y),
               TruncateToInt32(entity.origin.z));
  PrintWarning("(%s) has", entity.classname);
  PrintWarning("          unmatched target.");
  PauseOneSecond();
}

}  // namespace

// One pass in table order: a style travels along a chain of targets only as
// far as the targets visited earlier already carry it.
void LinkTargets() {
  for (int32_t i = 0; i < entityCount; ++i) {
    Entity* entity = &entityTable[i];
    if (entity->target[0] == 0) continue;

    Entity* target = FindTargetNamed(entity->target);
    if (!target) {
      WarnUnmatchedTarget(*entity);
      continue;
    }
    entity->targetEntity = target;
    if (target->style != 0) {
      entity->style = target->style;
      char styleText[16];
      std::snprintf(styleText, sizeof styleText, "%i", entity->style);
      SetEntityValue(entity, "style", styleText);
    }
  }
}
