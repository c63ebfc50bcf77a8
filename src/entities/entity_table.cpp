#include <cstring>

#include "entities/entity.h"

Entity* EntityTable::Add() {
  if (count() == MAX_MAP_ENTITIES) return nullptr;
  return &entities_.emplace_back(Entity{});
}

Status EntityTable::PrependPair(Entity& entity, const char* key, const char* value, Reporter& reporter) {
  EntityPair& pair = pairs_.emplace_back();  // all zeros
  std::strcpy(pair.key, key);
  std::strcpy(pair.value, value);
  pair.next = entity.pairs;
  entity.pairs = &pair;
  return reporter.CountMemory(sizeof(EntityPair));
}

Status EntityTable::SetEntityValue(Entity& entity, const char* key, const char* value, Reporter& reporter) {
  // A cut key or value would silently change the map's entities when they are
  // written back, so texts too long for the fields are refused.
  if (std::strlen(key) >= sizeof(EntityPair::key) || std::strlen(value) >= sizeof(EntityPair::value)) {
    return Status::Error("SetEntityValue: key \"%.31s\" or its value is too long for its field", key);
  }

  for (EntityPair* pair = entity.pairs; pair; pair = pair->next) {
    if (std::strcmp(pair->key, key) == 0) {
      std::strcpy(pair->value, value);
      return Status();
    }
  }
  return PrependPair(entity, key, value, reporter);
}
