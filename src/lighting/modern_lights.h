#pragma once

#include "bsp/bsp_data.h"
#include "common/interrupt_check.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"
#include "lighting/light_set.h"

// The modern model: the keys of today's maps on top of the classic ones.
// Each malformed value is named in a note and counts as no key at all.
// Interrupted when interrupt is pending while the surface lights are placed.
Status ModernLightsOf(const BspData& bsp, const EntityTable& entities, Reporter& reporter,
                      const InterruptCheck& interrupt, LightSet& lights);
