#pragma once

#include "lighting/light_settings.h"

// What the command line asks of a run.
struct RunSettings {
  LightSettings lighting;
  // Threads that light faces side by side ("LUMO_THREADS"). A face's light
  // maps depend on nothing that another face changes, and the results are
  // stored in face order, so the map, the log and the screen are the same
  // for every count.
  int32_t threads = 1;
  bool runSeer = false;   // "-v", "-vf"
  bool seerFast = false;  // "-vf"
};
