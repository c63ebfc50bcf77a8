#pragma once

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"

// Links each entity's target to the first entity carrying that targetname,
// warns about unmatched targets and passes the target's style on. Each
// warning is followed by a line naming the missing target and, for a brush
// entity without an origin, where its model of bsp lies.
Status LinkTargets(const BspData& bsp, EntityTable& table, Reporter& reporter);
