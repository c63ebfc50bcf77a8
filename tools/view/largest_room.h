#pragma once

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// Where a camera stands in a map without a player start: the middle of the
// largest room, at eye height above the floor under it. A room is taken to
// be a leaf of open air of the tree under node 0, its size the volume of the
// leaf's box; the largest leaf whose box centre lies in open air above a
// floor gives the middle. (Open air without a floor under it is the void
// around a map that does not enclose its space, not a room.) False when no
// leaf does, or the map has no nodes.
bool MiddleOfLargestRoom(const BspData& bsp, Vec3& eye);
