#pragma once

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"

// Reports the number of switchable light styles, then writes the entities
// back into the map's entity text: every pair quoted, one a line, newest
// first; entities without pairs are left out. Fails when the text and its
// terminating zero would not fit the entity lump.
Status WriteEntityText(const EntityTable& table, BspData& bsp, Reporter& reporter);
