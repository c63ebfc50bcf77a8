#pragma once

#include <cstdint>

#include "entities/entity.h"

// The newest value of key on the entity, or null: the pairs run newest
// first, so the last pair of a key in the text wins.
const char* ValueForKey(const Entity& entity, const char* key);

// The brush model k that a "model" value "*k" names, k written in decimal
// digits from 1 to modelCount - 1; 0 for any other value (the world's model
// 0, a model the map lacks, or no value at all).
int32_t BrushModelOf(const char* model, int32_t modelCount);

// The index of the map's world, the first entity of class "worldspawn"; -1
// for a map without one.
int32_t WorldIndexOf(const EntityTable& entities);
