#include "entities/targets.h"

#include <cstdio>
#include <cstring>

#include "entities/entity_keys.h"
#include "entities/number_text.h"

namespace {

Entity* FindTargetNamed(EntityTable& table, const char* name) {
  for (int32_t i = 0; i < table.count(); ++i) {
    if (std::strcmp(table[i].targetname, name) == 0) return &table[i];
  }
  return nullptr;
}

// Where the missing target is named. A brush entity stands where its model
// is, which its "origin" (0 0 0 without one) does not tell: the centre of the
// model's box does.
Status DetailUnmatchedTarget(const BspData& bsp, const Entity& entity, Reporter& reporter) {
  const int32_t model = BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount);
  if (model == 0 || ValueForKey(entity, "origin") != nullptr) {
    return reporter.PrintWarningDetail("no entity has the targetname \"%s\"", entity.target);
  }
  const BspModel& box = bsp.models[model];
  return reporter.PrintWarningDetail(
      "no entity has the targetname \"%s\"; the entity is model *%d, its box centred at (%d %d %d)",
      entity.target, model, TruncateToInt32((static_cast<double>(box.mins[0]) + box.maxs[0]) / 2),
      TruncateToInt32((static_cast<double>(box.mins[1]) + box.maxs[1]) / 2),
      TruncateToInt32((static_cast<double>(box.mins[2]) + box.maxs[2]) / 2));
}

Status WarnUnmatchedTarget(const BspData& bsp, const Entity& entity, Reporter& reporter) {
  if (Status s = reporter.PrintWarning("Warning:  Entity at (%i,%i,%i)", TruncateToInt32(entity.origin.x),
                                  TruncateToInt32(entity.origin.y), TruncateToInt32(entity.origin.z));
      !s.ok()) {
    return s;
  }
  if (Status s = reporter.PrintWarning("(%s) has", entity.classname); !s.ok()) return s;
  if (Status s = reporter.PrintWarning("          unmatched target."); !s.ok()) return s;
  if (Status s = DetailUnmatchedTarget(bsp, entity, reporter); !s.ok()) return s;
  return reporter.Pause();
}

}  // namespace

// One pass in table order: a style travels along a chain of targets only as
// far as the targets visited earlier already carry it.
Status LinkTargets(const BspData& bsp, EntityTable& table, Reporter& reporter) {
  for (int32_t i = 0; i < table.count(); ++i) {
    Entity* entity = &table[i];
    if (entity->target[0] == 0) continue;

    Entity* target = FindTargetNamed(table, entity->target);
    if (!target) {
      if (Status s = WarnUnmatchedTarget(bsp, *entity, reporter); !s.ok()) return s;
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
