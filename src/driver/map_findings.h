#pragma once

#include <cstdint>

// What the notes after the lighting found that the map maker must act on,
// for the run's summary line.
struct MapFindings {
  bool dark = false;             // no face received light
  int32_t keysOnlyModern = 0;    // keys the classic model leaves to -modern (classic runs only)
  int32_t keysUnread = 0;        // keys lumo reads in neither model
};
