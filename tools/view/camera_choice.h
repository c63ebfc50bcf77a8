#pragma once

#include "bsp/bsp_data.h"
#include "camera.h"
#include "view_options.h"

// The camera the options ask for over the map: the one given, the overview,
// or the view from the first info_player_start at eye height (the overview
// when the map has none).
Camera ChooseCamera(const BspData& bsp, const ViewOptions& options);

// The box around the corners of model 0's faces (the model's own box when it
// has none).
void WorldBounds(const BspData& bsp, Vec3& mins, Vec3& maxs);
