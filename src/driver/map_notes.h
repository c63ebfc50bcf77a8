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

// The notes said before the save about what it does not write back as the
// map had it: the map's colour light when the run wrote none (it belonged to
// the old light), the lumps of the extension directory that it keeps (they
// may describe the old light too), and bytes after the last lump that begin
// no extension directory.
Status NoteWhatTheSaveLeavesOut(const MapJob& job, Reporter& reporter);
