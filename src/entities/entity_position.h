#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/vec3.h"
#include "entities/entity.h"

// Where a map editor shows the entity. A brush entity stands where its
// model is, which its "origin" (0 0 0 without one) does not tell: the centre
// of the model's box does. Any other entity stands at its origin.
Vec3 EntityPosition(const BspData& bsp, const Entity& entity);

// The brush model whose box gives the entity's position, or 0 when its
// origin does.
int32_t PositionModelOf(const BspData& bsp, const Entity& entity);

// "Entity N (class) at (X Y Z)", the way every note about one entity
// begins, so that the map maker can find it in an editor, which shows no
// entity numbers.
struct EntityHeading {
  char text[160];
};
EntityHeading HeadingOf(const BspData& bsp, const Entity& entity, int32_t entityNumber);
