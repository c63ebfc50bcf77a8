#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

// Writes rows of 8-bit RGB, top row first, as a PNG file. Fails with a
// message naming the file when it cannot be written.
Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
