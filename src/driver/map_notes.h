#pragma once

#include "common/reporter.h"
#include "common/status.h"
#include "driver/map_findings.h"
#include "driver/map_job.h"
#include "lighting/light_settings.h"

// The notes said once the faces are lit, about light that cannot be what
// the map maker meant: every point light that stands in solid (in the
// classic model, the world's own light among them), a map of which no face
// received light, the keys on the map's lights, brush entities and world
// that lumo reads in neither model, and, in the classic model, those that
// only the modern model reads. What they found goes into findings.
Status NoteLightThatWentWrong(const MapJob& job, const LightSettings& settings, Reporter& reporter,
                              MapFindings& findings);
