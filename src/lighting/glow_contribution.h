#pragma once

#include <cstdint>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"

// A glowing face is as bright as the surface lights that name its texture:
// each channel of each of its luxels is raised to the light's level times
// that channel's part of its colour (times -scale), in the light's style,
// after all its other light and before the cut. The raise is the face's own
// brightness, not light it receives, so the bounced light does not reflect
// it: the face already sends its light out through its emitters.

// Gives each surface light that glows on the face its style's slot, by the
// rule of every light: a new slot is kept only where the glow lifts the
// luxels above 1; with four other styles taken, the light is left out.
void OpenGlowSlots(const LightSet& lights, const LightSettings& settings, FaceLightWork& work);

// What the glow raises each channel of a luxel of slot style on face to;
// all 0 where nothing glows there in that style.
void GlowFloorOf(const LightSet& lights, const LightSettings& settings, int32_t face, int32_t style,
                 double floor[kColourChannels]);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// the face glows, and its glow's slots opened.
bool GlowMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddGlowToFace(const LightingInputs& inputs, FaceLightWork& work);
