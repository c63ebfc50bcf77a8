#pragma once

#include "common/reporter.h"
#include "common/status.h"
#include "driver/map_job.h"
#include "lighting/light_settings.h"

// The notes said once the faces are lit, about light that cannot be what
// the map maker meant: every point light that stands in solid, a map of
// which no face received light, and, in the classic model, the keys on the
// map's lights and world that only the modern model reads.
Status NoteLightThatWentWrong(const MapJob& job, const LightSettings& settings, Reporter& reporter);
