/*
 * Answers questions about all of a map's lights together and picks the reader that fills the set.
 * The line-test total goes through the LightKinds table, so a kind added there is counted without
 * a change here, while AnyLightColoured names each source itself and must be extended by hand.
 */
#include "lighting/light_set.h"

#include "lighting/classic_lights.h"
#include "lighting/dirt_openness.h"
#include "lighting/light_kinds.h"
#include "lighting/modern_lights.h"

bool LightSet::AnyLightColoured() const {
  for (const PointLight& light : points) {
    if (!light.colour.IsWhite()) return true;
  }
  for (const SurfaceLight& light : surfaces) {
    // The glow takes its colours from these same templates, so it needs no check of its own.
    for (const SurfaceKeys& keys : light.templates) {
      if (!keys.colour.IsWhite()) return true;
    }
  }
  for (const Sun& sun : suns) {
    if (!sun.colour.IsWhite()) return true;
  }
  // A colour on a sky without brightness gives no light and does not count.
  if (skyAbove.brightness > 0 && !skyAbove.colour.IsWhite()) return true;
  if (skyBelow.brightness > 0 && !skyBelow.colour.IsWhite()) return true;
  bool anyMinimum = worldMinimum > 0;
  // A brush model can have a minimum where the world has none.
  for (const uint8_t m : faceMinimum) anyMinimum = anyMinimum || m > 0;
  return anyMinimum && !minimumColour.IsWhite();
}

int64_t LightSet::LineTestsPerPoint() const {
  int64_t tests = DirtLineTestsPerPoint(dirt);
  for (const LightKind& kind : LightKinds()) tests += kind.lineTestsPerPoint(*this);
  return tests;
}

Status BuildLightSet(const BspData& bsp, const EntityTable& entities, const LightSettings& settings,
                     Reporter& reporter, const InterruptCheck& interrupt, LightSet& lights) {
  switch (settings.model) {
    case LightModel::kClassic:
      lights = ClassicLightsOf(entities);
      return Status();
    case LightModel::kModern:
      return ModernLightsOf(bsp, entities, reporter, interrupt, lights);
  }
  return Status();
}
