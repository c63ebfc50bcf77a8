#pragma once

#include <cstdint>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_colour.h"
#include "lighting/light_set.h"
#include "lighting/lighting_inputs.h"

// The minimum light: a floor under the steady light of a face, the world's
// or its brush entity's, in the minimum's colour. It adds no light of its
// own and tests no line.

// Whether the face has a minimum above 0.
bool MinimumLightMayLightFace(const LightSet& lights, int32_t face);

// A face with a minimum light gets a style-0 slot for it when it has none
// and a slot is free; without one the minimum has nowhere to go, and no
// warning is given for it. (Bounced light opens its slot where the kept
// direct light is finished.)
void OpenMinimumSlot(const LightSet& lights, FaceLightWork& work);

// Raises floor[c] of each of channels channels to the face's minimum times
// that channel's part of the minimum's colour, for the steady style (0)
// only: the floor a luxel's value is lifted to before the cut.
void RaiseToMinimum(const LightSet& lights, int32_t face, int32_t style, int32_t channels,
                    double floor[kColourChannels]);

// The kind's entries in the face's order of kinds (light_kinds.h).
bool MinimumLightMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddMinimumLightToFace(const LightingInputs& inputs, FaceLightWork& work);
