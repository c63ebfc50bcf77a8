#include <cmath>

#include "lighting/classic_lights.h"
#include "lighting/point_light_shape.h"

PointLight ClassicPointLight(const Entity& entity) {
  PointLight light{};
  light.origin = entity.origin;
  light.level = entity.lightLevel;
  light.style = entity.style;
  light.distanceFactor = 1;
  light.heldToTwiceLevel = true;
  light.leastDistance = 0;
  if (entity.targetEntity != nullptr) {
    Vec3 axis = ToTarget(entity);
    Vec3Normalize(axis);
    MakeSpotlight(light, axis, entity.angle);
    light.falloff = Falloff::kLinear;
    light.rangeTested = true;
  } else {
    light.falloff = ClassicFalloffOfAngle(entity.angle);
    // Only a light of angle 0 is skipped beyond its level; other angles
    // that fall back to the linear falloff are not.
    light.rangeTested = entity.angle == 0;
  }
  light.softenedCosine = entity.angle != 2;
  return light;
}

LightSet ClassicLightsOf(const EntityTable& entities) {
  LightSet lights;
  for (int32_t e = 0; e < entities.count(); ++e) {
    if (entities[e].lightLevel == 0) continue;
    lights.points.push_back(ClassicPointLight(entities[e]));
    // Skipped entities shift positions: if only entities 0 and 2 are lit, points[1] must carry 2.
    lights.points.back().entity = e;
  }
  return lights;
}
