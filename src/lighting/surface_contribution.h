#pragma once

#include "common/interrupt_check.h"
#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"

// False only when no emitter of the light can give anything to any sample
// point of the face, wherever the grid places it: each emitter stands on or
// behind the face's plane, or every point lies on or behind the emitter's
// own plane, or (for the linear falloff) every point is beyond its reach.
// Needs the projection and the extents of the face, not its sample points.
// Only such a light asks for a style slot on the face.
bool SurfaceLightMayLightFace(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work);

// Adds a surface light to every sample point of the face: the sum of its
// emitters' values, each share x falloff x the cosine at the point x the
// cosine at the emitter where the emitter sees the point, clamped to 2 x L,
// times -scale, unless it is exempt the point's openness, and each channel's
// part of its colour. Counts as one light for the style slots and the warning of a
// fifth style. Interrupted when interrupt is pending between its emitters.
Status AddSurfaceLightToFace(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                             const InterruptCheck& interrupt, FaceLightWork& work);
