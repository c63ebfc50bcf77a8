#pragma once

#include <cstdint>
#include <vector>

// The textures lump: a count, one offset per texture, then each texture's
// 40-byte header (16-byte name, width, height, four mip offsets) and its four
// mip levels of one solid colour. Texture 0 is for walls, texture 1 for
// special faces.
std::vector<uint8_t> BuildTextureLump();
