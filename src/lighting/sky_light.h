#pragma once

#include <cstdint>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/trace_tree.h"

// Suns and the sky light above and below: where they can reach a face, what
// they add to its sample points, and what that costs in line tests.

// How far a sample point looks for the sky: beyond the largest map the file
// format can describe, so the line always leaves the map.
constexpr double kSkyReach = 131072;

// Adds a sun to every sample point: its brightness times the plain cosine
// toward it, where the line toward it meets sky before solid (without
// -fast), averaged over the directions of its disc. A sun counts as one
// light for the slots and the warning of a fifth style.
void AddSunToFace(const Sun& sun, const TraceTree& tree, const LightSettings& settings, FaceLightWork& work);

// False only when no sun and no sky can light any point of the face: the
// map has no sky to see (without -fast), or the face turns away from every
// direction of every sun and from every direction of both skies.
bool SunOrSkyMayLightFace(const LightSet& lights, const TraceTree& tree, const LightSettings& settings,
                          const FaceLightWork& work);

// Adds the light of the sky above (upward true) or below to every sample
// point, on style 0: the brightness times the share of the directions about
// the face's normal that lead upward (downward) and meet sky before solid.
void AddSkyToFace(const SkyDome& sky, bool upward, const TraceTree& tree, const LightSettings& settings,
                  FaceLightWork& work);

// The line tests a sample point may need from the suns (one for each
// direction of a sun's disc) and the sky above and below (one for each of
// their directions).
int64_t SunAndSkyLineTestsPerPoint(const LightSet& lights);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// some sun or sky may light the face, and the suns, then the sky above, then
// the sky below added, Ctrl+C looked for before each.
bool SunsAndSkyMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddSunsAndSkyToFace(const LightingInputs& inputs, FaceLightWork& work);
