#pragma once

#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"

// Adds one point light's contribution to every sample point of the face. A
// light whose style would need a fifth slot is left out and counted in the
// workspace's styleWarnings.
void AddLightToFace(const PointLight& light, const TraceTree& tree, const LightSettings& settings,
                    FaceLightWork& work);
