#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The textures lump: a count, one offset per texture, then each texture's
// 40-byte header (16-byte name, width, height, four mip offsets) and its four
// mip levels of one solid colour, for the names in order (each at most 15
// characters).
std::vector<uint8_t> BuildTextureLump(const std::vector<std::string>& names);
