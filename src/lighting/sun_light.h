#pragma once

#include <cstdint>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/trace_tree.h"

// Suns: where one can reach a face, what it adds to the face's sample
// points, and what that costs in line tests. A sun reaches a point along
// the directions of its disc that meet the sky (sky_light.h).

// Adds a sun to every sample point: its brightness times the plain cosine
// toward it, where the line toward it meets sky before solid (without
// -fast), averaged over the directions of its disc. A sun counts as one
// light for the slots and the warning of a fifth style.
void AddSunToFace(const Sun& sun, const TraceTree& tree, const LightSettings& settings, FaceLightWork& work);

// The kind's entries in the face's order of kinds (light_kinds.h): false
// only when the map has no sky to see (without -fast) or the face turns
// away from every direction of every sun; every sun added in the map's
// order, Ctrl+C looked for before each; one line test for each direction
// of a sun's disc.
bool SunsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddSunsToFace(const LightingInputs& inputs, FaceLightWork& work);
int64_t SunLineTestsPerPoint(const LightSet& lights);
