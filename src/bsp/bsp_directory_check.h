#pragma once

#include <cstdint>

#include "bsp/bsp_format.h"
#include "common/status.h"

// Fails when a lump of the directory cannot be copied safely: a negative
// offset or length, a lump reaching past the end of the file, a lump larger
// than its table, or a textures count whose words do not fit the textures
// lump. The header must be in host order already.
Status CheckLumpDirectory(const BspHeader& header, const uint8_t* file, int32_t fileLength);
