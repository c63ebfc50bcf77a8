#pragma once

#include <cstdint>

#include "common/vec3.h"

// The view factor from a small receiving area at point, facing along the
// unit normal, to a convex planar polygon of count corners: the share of
// the receiver's cosine-weighted view that the polygon fills, between 0 and
// 1. Only the part of the polygon in front of the receiver's plane counts;
// the polygon is taken as seen from whichever side faces the point, and
// nothing blocks it. *kept gets the mean of the corners of that part (for
// a line test toward it); it is left alone when nothing is in front.
double PolygonViewFactor(const Vec3& point, const Vec3& normal, const Vec3* corners, int32_t count, Vec3* kept);
