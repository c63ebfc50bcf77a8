#pragma once

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// The mean of a face's vertices, one for each of its edges, in double from
// the file's single-precision values: where a message says a face lies. The
// face's edges and vertexes must be valid, as the loader checks them.
Vec3 FaceCentre(const BspData& bsp, const BspFace& face);
