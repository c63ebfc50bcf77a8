#pragma once

#include "common/reporter.h"
#include "common/status.h"
#include "lighting/bounced_light.h"
#include "lighting/face_lightmap.h"

// The rounds of bounced light that the world's _bounce asks for, before the
// face loop: first every face's direct steady light, then each round of
// reflection, every face of a round on at most threads threads. The bar runs
// once across all of them. direct must carry no bounced light; afterwards
// bounce holds the total that joins each face's steady light. Does nothing
// without rounds.
Status BounceLight(const LightingInputs& direct, int32_t threads, BouncedLight& bounce, Reporter& reporter);
