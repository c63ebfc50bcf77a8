#pragma once

#include "bsp/bsp_data.h"
#include "common/interrupt_check.h"
#include "lighting/bounced_light.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"

// What the lighting of every face reads. Nothing of it that the lighting
// reads changes while faces are lit (the face loop writes only the faces'
// light fields and the light data, which the lighting never reads), so a
// face's light maps depend on nothing else.
struct LightingInputs {
  const BspData& bsp;
  const LightSet& lights;
  const TraceTree& tree;
  const LightSettings& settings;
  // Asked at the safe points within each face.
  const InterruptCheck& interrupt;
  // The bounced light that joins each face's steady light; null for none.
  const BouncedLight* bounce = nullptr;
  // The reference path that tests check the shortcuts against; off in a run.
  ReferenceSwitches reference = {};
};
