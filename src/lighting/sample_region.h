#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "lighting/face_light_work.h"
#include "lighting/light_settings.h"

// The layout of a face's sample grid before any point is nudged.
struct SampleGridLayout {
  int32_t columns;
  int32_t rows;
  int32_t firstS;
  int32_t firstT;
  int32_t step;
};

// Needs the extents of the face.
SampleGridLayout GridLayoutOf(const FaceLightWork& work, bool extraSampling);

// Every position a sample point can take: the grid positions and the
// positions nudged toward the centre lie in the texture-space rectangle that
// spans the grid and the centre (corners, in the plane one unit in front of
// the face), and the last resort moves at most 8 units beyond it (the box
// has room for that).
struct SampleRegion {
  Vec3 corners[4];
  Vec3 low;
  Vec3 high;
  double highestPlaneDistance;  // of the region's corners above the face's plane
  bool withinSafeRange;         // every corner finite and within a million units
};

SampleRegion RegionOf(const FaceLightWork& work, bool extraSampling);

// False when no region can be judged for this face: it has no grid, the
// scale is unusual, or its points lie beyond a million units.
bool JudgeableRegionOf(const FaceLightWork& work, const LightSettings& settings, SampleRegion& region);

// Finite and within a million units of the origin on every axis.
bool PointWithinSafeRange(const Vec3& p);

double DistanceToBox(const Vec3& p, const Vec3& low, const Vec3& high);
