#pragma once

#include <cstdint>

#include "common/status.h"
#include "common/vec3.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/trace_tree.h"

// The sky light above and below: where it can reach a face, what it adds to
// the face's sample points, and what that costs in line tests. What a point
// sees of the sky is here too, for the suns.

// How far a sample point looks for the sky: beyond the largest map the file
// format can describe, so the line always leaves the map.
constexpr double kSkyReach = 131072;

// Without -fast on a map without sky, nothing can be lit: the light still
// takes its place among the slots (and the warning of a fifth style), but
// no line is tested.
bool SkyOutOfSight(const TraceTree& tree, const LightSettings& settings);

// Whether the line from point along direction meets sky before solid;
// always under -fast.
bool SeesSky(const TraceTree& tree, bool fastScan, const Vec3& point, const Vec3& direction);

// Adds the light of the sky above (upward true) or below to every sample
// point, on style 0: the brightness times the share of the directions about
// the face's normal that lead upward (downward) and meet sky before solid.
void AddSkyToFace(const SkyDome& sky, bool upward, const TraceTree& tree, const LightSettings& settings,
                  FaceLightWork& work);

// The kind's entries in the face's order of kinds (light_kinds.h): false
// only when the map has no sky to see (without -fast) or the face turns
// away from every direction of both skies; the sky above, then the sky
// below added, Ctrl+C looked for before each; one line test for each of a
// dome's directions.
bool SkyMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddSkyLightToFace(const LightingInputs& inputs, FaceLightWork& work);
int64_t SkyLineTestsPerPoint(const LightSet& lights);
