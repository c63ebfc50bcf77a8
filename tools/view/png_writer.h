#pragma once

#include <cstdint>
#include <vector>

// Writes rows of 8-bit RGB, top row first, as a PNG file. Ends the run with a
// message naming the file when it cannot be written.
void WritePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb);
