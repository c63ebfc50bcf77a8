#pragma once

#include <cstdint>

#include "common/vec3.h"

// Looks through entity text for the first entity whose classname is
// info_player_start and returns its origin and "angle" (0 when absent),
// reading the text with lumo's own tokenizer so that the viewer sees the
// entities lumo sees. Reads no further than size bytes or the first zero
// byte; never fails: text it cannot make sense of simply yields no start.
bool FindPlayerStart(const char* text, int32_t size, Vec3& origin, double& angle);
