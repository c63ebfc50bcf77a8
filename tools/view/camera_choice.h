#pragma once

#include <vector>

#include "bsp/bsp_data.h"
#include "camera.h"
#include "view_options.h"

// The camera the options ask for over the map: the one given; the overview
// of the lit, open part of the world; or a level view at eye height from the
// first info_player_start (without one, from the middle of the largest room)
// along the heading that sees furthest into open space, the start's own
// angle whenever it sees as far as any (see OpenHeading). lit holds one flag
// a face of the map: whether the picture draws it by its light maps. Without
// a start or a room, the overview.
Camera ChooseCamera(const BspData& bsp, const std::vector<bool>& lit, const ViewOptions& options);

// The points the overview frames: the corners of the world's faces that look
// into open space and are drawn by their light; without any, of those that
// look into open space; without any, of all the world's faces; without any
// (or none finite), the corners of model 0's box.
std::vector<Vec3> OverviewPoints(const BspData& bsp, const std::vector<bool>& lit);
