#pragma once

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"

// Parses the map's entity text into table, which must be empty: each entity's
// pairs, its known keys decoded, the defaults of lights and the styles of
// switchable lights; then reports "N entities read" and links the targets.
// Malformed text, or a text too long for its field, fails with a message.
Status LoadEntities(const BspData& bsp, EntityTable& table, Reporter& reporter);

// The same without the linking of targets, for a run that reports more
// between the two.
Status ReadEntities(const BspData& bsp, EntityTable& table, Reporter& reporter);
