#pragma once

#include "entities/entity.h"

// A new pair from CountedAlloc at the head of the entity's list. Key and value
// must fit their fields.
EntityPair* PrependEntityPair(Entity* entity, const char* key, const char* value);
