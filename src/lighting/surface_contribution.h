#pragma once

#include <cstdint>

#include "common/interrupt_check.h"
#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/trace_tree.h"

// False only when no emitter of the light can give anything to any sample
// point of the face, wherever the grid places it: each emitter's piece lies
// on or behind the face's plane, or every point lies on or behind the
// glowing face's plane. Needs the projection and the extents of the face,
// not its sample points. Only such a light asks for a style slot on the
// face.
bool SurfaceLightMayLightFace(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work);

// Adds a surface light to every sample point of the face, for each of its
// templates in order: L times the view factor from the point to the glowing
// faces it sees, summed over their emitters (each, from afar, share x 1024
// x cos a x cos b / (pi r^2), r after -dist; near its piece, the piece's
// own view factor; a far cluster of them as one), times -scale, unless it
// is exempt the point's openness, and each channel's part of the
// template's colour. Each template counts as one light for the style slots
// and the warning of a fifth style. Interrupted when interrupt is pending
// between sample points.
Status AddSurfaceLightToFace(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                             const InterruptCheck& interrupt, FaceLightWork& work);

// The line tests a sample point may need from the surface lights: one for
// each emitter, at most.
int64_t SurfaceLightLineTestsPerPoint(const LightSet& lights);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// some surface light may light the face, and every surface light added in
// order, Ctrl+C looked for before each.
bool SurfaceLightsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddSurfaceLightsToFace(const LightingInputs& inputs, FaceLightWork& work);
