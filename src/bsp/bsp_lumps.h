#pragma once

#include <cstdint>

// What the loader, the saver and their checks need to know about each lump.
struct LumpShape {
  const char* name;       // as used in messages: "planes", "lighting", ...
  int32_t recordSize;     // 1 for the byte lumps
  int32_t capacityBytes;  // room in its table
};

// lump is a LumpIndex, 0 to LUMP_COUNT - 1.
const LumpShape& ShapeOfLump(int lump);
