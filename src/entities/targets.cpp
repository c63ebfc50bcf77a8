#include "entities/targets.h"

#include <cstdio>
#include <cstring>

#include "entities/entity_keys.h"
#include "entities/entity_position.h"
#include "entities/number_text.h"

namespace {

Entity* FindTargetNamed(EntityTable& table, const char* name) {
  for (int32_t i = 0; i < table.count(); ++i) {
    if (std::strcmp(table[i].targetname, name) == 0) return &table[i];
  }
  return nullptr;
}

// Where the missing target is named: the warning's own position is the
// entity's origin, which for a brush entity without one says nothing.
Status DetailUnmatchedTarget(const BspData& bsp, const Entity& entity, Reporter& reporter) {
  const int32_t model = PositionModelOf(bsp, entity);
  if (model == 0) return reporter.PrintWarningDetail("no entity has the targetname \"%s\"", entity.target);
  const Vec3 centre = EntityPosition(bsp, entity);
  return reporter.PrintWarningDetail(
      "no entity has the targetname \"%s\"; the entity is model *%d, its box centred at (%d %d %d)",
      entity.target, model, TruncateToInt32(centre.x), TruncateToInt32(centre.y), TruncateToInt32(centre.z));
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
