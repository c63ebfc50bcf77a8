#pragma once

#include "entities/entity.h"
#include "lighting/light_set.h"

// The point light of an entity by the classic rules; the modern model starts
// from it.
PointLight ClassicPointLight(const Entity& entity);

// The classic model: every entity whose light level is not 0 is a point
// light; its angle chooses its falloff, and a matched target makes it a
// spotlight.
LightSet ClassicLightsOf(const EntityTable& entities);
