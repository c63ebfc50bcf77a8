#include <cstring>

#include "common/fatal_error.h"
#include "console/counted_alloc.h"
#include "entities/entity.h"
#include "entities/entity_pairs.h"

Entity entityTable[MAX_MAP_ENTITIES];
int32_t entityCount;

EntityPair* PrependEntityPair(Entity* entity, const char* key, const char* value) {
  auto* pair = static_cast<EntityPair*>(CountedAlloc(sizeof(EntityPair)));
  std::memset(pair, 0, sizeof *pair);
  std::strcpy(pair->key, key);
  std::strcpy(pair->value, value);
  pair->next = entity->pairs;
  entity->pairs = pair;
  return pair;
}

void SetEntityValue(Entity* entity, const char* key, const char* value) {
  // A cut key or value would silently change the map's entities when they are
  // written back, so texts too long for the fields are refused.
  if (std::strlen(key) >= sizeof(EntityPair::key) || std::strlen(value) >= sizeof(EntityPair::value))
    FatalError("SetEntityValue: key \"%.31s\" or its value is too long for its field", key);

  for (EntityPair* pair = entity->pairs; pair; pair = pair->next) {
    if (std::strcmp(pair->key, key) == 0) {
      std::strcpy(pair->value, value);
      return;
    }
  }
  PrependEntityPair(entity, key, value);
}
