#pragma once

#include <cstdint>
#include <span>

#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/lighting_inputs.h"

// One kind of light as the lighting of a face meets it. Each kind keeps its
// record in LightSet and its rules in a file pair of its own; these are the
// three questions every kind answers.
struct LightKind {
  // False only when no light of the kind can give anything to any sample
  // point of the face (measured, its points not yet placed): the face then
  // needs no grid for this kind. True whenever that cannot be shown.
  bool (*mayLightFace)(const LightingInputs& inputs, const FaceLightWork& work);
  // Adds the kind's light to the face's sample points and slots, in the
  // kind's own order; Interrupted when the run is stopped within it.
  Status (*addToFace)(const LightingInputs& inputs, FaceLightWork& work);
  // The most line tests a sample point may need from the kind's lights.
  int64_t (*lineTestsPerPoint)(const LightSet& lights);
};

// Every kind, in the order in which they light a face; a new kind joins
// with one line there.
std::span<const LightKind> LightKinds();
