#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// The contents of the leaf that holds point in the tree under node 0. A point
// on a plane goes to the plane's front side. A map without nodes is all open
// air.
int32_t ContentsAt(const BspData& bsp, const Vec3& point);

// How far the line from eye along the unit direction runs, up to reach,
// before it enters a leaf whose contents differ from the eye's. A wall, the
// sky and a water surface all end the view, as they do in the picture, which
// draws each of them opaque. From inside solid or sky nothing is in view: 0.
double SightLength(const BspData& bsp, const Vec3& eye, const Vec3& direction, double reach);
