#pragma once

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// The heading in degrees (0 along +x, 90 along +y) in which a level camera at
// eye sees furthest into open space: the one whose level sight lines, taken
// a degree apart and up to reach, run furthest on average within ten degrees
// either side. A single long line through a crack would show little of the
// map, so a heading is judged by the middle of the view it gives, not by one
// line. Headings are tried nearest to preferredYaw first, and a later one
// must beat the best so far by more than a unit, so preferredYaw (the map
// maker's own heading) stands whenever it is as good as any.
double OpenHeading(const BspData& bsp, const Vec3& eye, double preferredYaw, double reach);
