#pragma once

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"

// Whether the face turns its visible side to open space: the leaf just in
// front of it (found in the tree under node 0) is neither solid nor sky.
// A face that looks into solid or into a sky volume cannot be seen from
// anywhere a player can be, yet from a camera outside the world (the
// overview) it hides the floors below. A map without nodes gives no answer,
// and every face counts as looking into open space.
bool FaceLooksIntoOpenSpace(const BspData& bsp, const BspFace& face);
