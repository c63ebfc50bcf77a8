#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "bsp/face_geometry.h"
#include "common/status.h"
#include "common/vec3.h"

// Fails when model 0 is missing or names faces the map does not have; the
// file loader leaves the models lump unchecked because lighting ignores it.
Status CheckWorldModel(const BspData& bsp);
