#pragma once

#include <cstdint>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"

// Point lights: where one can reach a face, what one adds to its sample
// points, and what that costs in line tests. The records come from the
// model readers; the falloff's rules are in falloff.h.

// The plane test and, for lights that have one, the range test: false when the
// light lies on or behind the face's plane or too far from it to reach it.
// Inline: it runs twice for every light on every face.
inline bool LightFacesPlane(const PointLight& light, float distanceScale, const FaceLightWork& work) {
  double planeDistance =
      (Vec3Dot(light.origin, work.planeNormal) - work.planeDist) * distanceScale * light.distanceFactor;
  if (planeDistance <= 0) return false;
  // A light of level L reaches L units: a plane exactly L away passes.
  return !(light.rangeTested && planeDistance > light.level);
}

// False only when no light can give anything to any sample point of the
// face, wherever the grid places the point: for every light that passes the
// plane test, every point is too far for a light that fades linearly, or the
// light's factor is negative, while the light stands clearly in front of
// every point. Needs the projection and the extents of the face, not its
// sample points. True whenever that cannot be shown. Only the point lights
// are judged; the other kinds answer for themselves (light_kinds.h).
bool AnyPointLightMayLightFace(const LightSet& lights, const LightSettings& settings, const FaceLightWork& work);

// Adds one point light's contribution to every sample point of the face. A
// light whose style would need a fifth slot is left out and counted in the
// workspace's counts. With reference.literalStepOrder each point's
// line test comes before its value, as in the plain step order.
void AddPointLightToFace(const PointLight& light, const TraceTree& tree, const LightSettings& settings,
                         const ReferenceSwitches& reference, FaceLightWork& work);

// The line tests a sample point may need from the point lights: one each.
int64_t PointLightLineTestsPerPoint(const LightSet& lights);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// some point light may light the face, and every point light added in the
// map's order, Ctrl+C looked for between runs of lights.
bool PointLightsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddPointLightsToFace(const LightingInputs& inputs, FaceLightWork& work);
