#pragma once

#include "entities/entity.h"
#include "lighting/face_light_work.h"

// The layout of a face's sample grid before any point is nudged.
struct SampleGridLayout {
  int32_t columns;
  int32_t rows;
  int32_t firstS;
  int32_t firstT;
  int32_t step;
};

// Needs the extents of the face; reads the run setting extraSampling.
SampleGridLayout GridLayoutOf(const FaceLightWork& work);

// The plane test and, for lights that have one, the range test: false when the
// light lies on or behind the face's plane or too far from it to reach it.
bool LightFacesPlane(const Entity& light, const FaceLightWork& work);

// False only when the light can give nothing to any sample point of the face,
// wherever the grid places the point: every point is too far for a light that
// fades linearly, or the light's factor is negative, while the light stands
// clearly in front of every point. Needs the projection and the extents of the
// face, not its sample points. True whenever that cannot be shown.
bool LightMayLightPoints(const Entity& light, const FaceLightWork& work);
