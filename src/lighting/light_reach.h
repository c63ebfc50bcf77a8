#pragma once

#include <cstdint>

#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"

// The factors of the inverse-square and inverse-distance falloffs.
constexpr int32_t kInverseSquareFactor = 8192;
constexpr int32_t kInverseDistanceFactor = 80;

// The light formulas multiply the level as a 32-bit integer. A huge level must
// wrap the way such a product does instead of being undefined: multiply as
// unsigned and convert back, which C++20 defines as modulo 2^32.
inline int32_t WrappingProduct(int32_t level, int32_t factor) {
  return static_cast<int32_t>(static_cast<uint32_t>(level) * static_cast<uint32_t>(factor));
}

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
// are judged: a face that other light reaches is never asked about.
bool AnyLightMayLightFace(const LightSet& lights, const LightSettings& settings, const FaceLightWork& work);
