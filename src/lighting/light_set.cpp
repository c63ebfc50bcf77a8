#include "lighting/light_set.h"

#include "lighting/face_light_work.h"

// Every light a face is offered can be left out of it, and its style is
// kept for the warning.
static_assert(kMostLightsOnAFace >= MAX_MAP_ENTITIES + 3);

Status BuildLightSet(const BspData& bsp, const EntityTable& entities, const LightSettings& settings,
                     Reporter& reporter, LightSet& lights) {
  switch (settings.model) {
    case LightModel::kClassic:
      lights = ClassicLightsOf(entities);
      return Status();
    case LightModel::kModern:
      return ModernLightsOf(bsp, entities, reporter, lights);
  }
  return Status();
}
