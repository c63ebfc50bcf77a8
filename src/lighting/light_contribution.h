#pragma once

#include "entities/entity.h"
#include "lighting/face_light_work.h"

// Adds one point light's contribution to every sample point of the face.
void AddLightToFace(const Entity& light, FaceLightWork& work);
