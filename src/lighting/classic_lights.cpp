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
  } else if (entity.angle == 0) {
    light.falloff = Falloff::kLinear;
    light.rangeTested = true;
  } else if (entity.angle == 1) {
    light.falloff = Falloff::kInverseSquare;
  } else if (entity.angle == 2) {
    light.falloff = Falloff::kConstant;
  } else if (entity.angle == 3) {
    light.falloff = Falloff::kInverseDistance;
  } else {
    light.falloff = Falloff::kLinear;
  }
  light.softenedCosine = entity.angle != 2;
  return light;
}

LightSet ClassicLightsOf(const EntityTable& entities) {
  LightSet lights;
  for (int32_t e = 0; e < entities.count(); ++e) {
    if (entities[e].lightLevel == 0) continue;
    lights.points.push_back(ClassicPointLight(entities[e]));
    lights.points.back().entity = e;
  }
  return lights;
}
