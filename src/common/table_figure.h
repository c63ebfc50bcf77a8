#pragma once

#include <cstdint>

// One line of the display's statistics panel: the size of one of the map's
// tables.
struct TableFigure {
  enum class Kind {
    kRecords,   // a count of records and their bytes
    kTextures,  // the texture count and the lump's bytes
    kBytes,     // bytes only
  };
  Kind kind;
  const char* label;
  int32_t count;
  int32_t bytes;
};
