#pragma once

#include <cmath>

#include "entities/entity.h"
#include "lighting/light_set.h"

// A spotlight's cone from its axis and the full width of its cone in
// degrees as the entity's angle holds it; 0 gives the default of 40.
inline void MakeSpotlight(PointLight& light, const Vec3& axis, float angle) {
  constexpr double kDefaultSpotHalfAngle = 0.3490658503988659;  // 20 degrees
  constexpr double kPi = 3.141592653589793;
  light.spotlight = true;
  light.spotAxis = axis;
  double halfAngle = angle == 0 ? kDefaultSpotHalfAngle : (static_cast<double>(angle) / 2) * (kPi / 180);
  light.coneHalfAngle = halfAngle;
  light.coneLimit = -std::cos(halfAngle);
}

// From the entity's origin to its matched target's.
inline Vec3 ToTarget(const Entity& entity) {
  const Vec3& target = entity.targetEntity->origin;
  return Vec3{target.x - entity.origin.x, target.y - entity.origin.y, target.z - entity.origin.z};
}
