#include "entities/targets.h"

#include <cstdio>
#include <cstring>

#include "entities/number_text.h"

namespace {

Entity* FindTargetNamed(EntityTable& table, const char* name) {
  for (int32_t i = 0; i < table.count(); ++i) {
    if (std::strcmp(table[i].targetname, name) == 0) return &table[i];
  }
  return nullptr;
}

Status WarnUnmatchedTarget(const Entity& entity, Reporter& reporter) {
  if (Status s = reporter.PrintWarning("Warning:  Entity at (%i,%i,%i)", TruncateToInt32(entity.origin.x),
                                  TruncateToInt32(entity.origin.y), TruncateToInt32(entity.origin.z));
      !s.ok()) {
    return s;
  }
  if (Status s = reporter.PrintWarning("(%s) has", entity.classname); !s.ok()) return s;
  if (Status s = reporter.PrintWarning("          unmatched target."); !s.ok()) return s;
  return reporter.Pause();
}

}  // namespace

// One pass in table order: a style travels along a chain of targets only as
// far as the targets visited earlier already carry it.
Status LinkTargets(EntityTable& table, Reporter& reporter) {
  for (int32_t i = 0; i < table.count(); ++i) {
    Entity* entity = &table[i];
    if (entity->target[0] == 0) continue;

    Entity* target = FindTargetNamed(table, entity->target);
    if (!target) {
      if (Status s = WarnUnmatchedTarget(*entity, reporter); !s.ok()) return s;
      continue;
    }
    entity->targetEntity = target;
    if (target->style != 0) {
      entity->style = target->style;
      char styleText[16];
      std::snprintf(styleText, sizeof styleText, "%i", entity->style);
      if (Status s = table.SetEntityValue(*entity, "style", styleText, reporter); !s.ok()) return s;
    }
  }
  return Status();
}
