#pragma once

#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"

// Adds one point light's contribution to every sample point of the face. A
// light whose style would need a fifth slot is left out and counted in the
// workspace's styleWarnings. With reference.literalStepOrder each point's
// line test comes before its value, as in the plain step order.
void AddLightToFace(const PointLight& light, const TraceTree& tree, const LightSettings& settings,
                    const ReferenceSwitches& reference, FaceLightWork& work);
