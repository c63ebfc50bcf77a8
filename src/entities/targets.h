#pragma once

#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"

// Links each entity's target to the first entity carrying that targetname,
// warns about unmatched targets and passes the target's style on.
Status LinkTargets(EntityTable& table, Reporter& reporter);
