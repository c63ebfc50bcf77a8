/*
 * Looks up entity values, brush model numbers and the world by plain scans that stop at the first
 * match or bad character.
 */
#include "entities/entity_keys.h"

#include <cstring>

const char* ValueForKey(const Entity& entity, const char* key) {
  for (const EntityPair* pair = entity.pairs; pair != nullptr; pair = pair->next) {
    if (std::strcmp(pair->key, key) == 0) return pair->value;
  }
  return nullptr;
}

int32_t BrushModelOf(const char* model, int32_t modelCount) {
  if (model == nullptr || model[0] != '*' || model[1] == 0) return 0;
  int64_t k = 0;
  for (const char* c = model + 1; *c != 0; ++c) {
    if (*c < '0' || *c > '9') return 0;
    k = k * 10 + (*c - '0');
    // Keeps k below modelCount before the next digit: with 3 models, "*12" stops at 12.
    if (k >= modelCount) return 0;
  }
  return k >= 1 ? static_cast<int32_t>(k) : 0;
}

int32_t WorldIndexOf(const EntityTable& entities) {
  for (int32_t e = 0; e < entities.count(); ++e) {
    if (std::strcmp(entities[e].classname, "worldspawn") == 0) return e;
  }
  return -1;
}
