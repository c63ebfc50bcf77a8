/*
 * Fills the light set by the chosen model's rules; only the modern ones use the BSP data and
 * reporter.
 */
#include "lighting/light_set.h"

Status BuildLightSet(const BspData& bsp, const EntityTable& entities, const LightSettings& settings,
                     Reporter& reporter, LightSet& lights) {
  switch (settings.model) {
    case LightModel::kClassic:
      lights = ClassicLightsOf(entities);
      return Status();
    case LightModel::kModern:
      return ModernLightsOf(bsp, entities, reporter, lights);
  }
  // Reached only when the model matches neither enumerator; lights then stays as the caller passed
  // it.
  return Status();
}
