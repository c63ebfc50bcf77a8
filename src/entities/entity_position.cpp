/*
 * Finds where an entity stands, from its origin or the centre of its brush model's box, and builds
 * the heading text on that position.
 */
#include "entities/entity_position.h"

#include <cstdio>

#include "entities/entity_keys.h"
#include "entities/number_text.h"

int32_t PositionModelOf(const BspData& bsp, const Entity& entity) {
  const int32_t model = BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount);
  // The key's presence decides, not its value: an explicit "0 0 0" still rules out the box.
  if (model == 0 || ValueForKey(entity, "origin") != nullptr) return 0;
  return model;
}

Vec3 EntityPosition(const BspData& bsp, const Entity& entity) {
  const int32_t model = PositionModelOf(bsp, entity);
  if (model == 0) return entity.origin;
  const BspModel& box = bsp.models[model];
  // Summed as doubles, then halved: mins -16 and maxs 48 give 16.
  return Vec3{(static_cast<double>(box.mins[0]) + box.maxs[0]) / 2,
              (static_cast<double>(box.mins[1]) + box.maxs[1]) / 2,
              (static_cast<double>(box.mins[2]) + box.maxs[2]) / 2};
}

EntityHeading HeadingOf(const BspData& bsp, const Entity& entity, int32_t entityNumber) {
  const Vec3 at = EntityPosition(bsp, entity);
  EntityHeading heading;
  // Coordinates lose their fraction toward zero, so -7.9 shows as -7.
  std::snprintf(heading.text, sizeof heading.text, "Entity %d (%s) at (%d %d %d)", entityNumber, entity.classname,
                TruncateToInt32(at.x), TruncateToInt32(at.y), TruncateToInt32(at.z));
  return heading;
}
