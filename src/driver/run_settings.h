#pragma once

#include "lighting/light_settings.h"

// What the command line asks of a run.
struct RunSettings {
  LightSettings lighting;
  bool runSeer = false;   // "-v", "-vf"
  bool seerFast = false;  // "-vf"
};
