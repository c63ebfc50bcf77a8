#include "lighting/modern_keys.h"

#include <cstring>

#include "entities/entity_keys.h"

namespace {

bool IsLight(const Entity& entity) {
  return entity.lightLevel != 0 || std::strncmp(entity.classname, "light", 5) == 0;
}

bool CarriesAt(const BspData& bsp, const EntityTable& entities, int32_t world, const ModernKey& key) {
  for (int32_t e = 0; e < entities.count(); ++e) {
    const Entity& entity = entities[e];
    if (ValueForKey(entity, key.name) == nullptr) continue;
    switch (key.place) {
      case ModernKeyPlace::kWorld:
        if (e == world) return true;
        break;
      case ModernKeyPlace::kLight:
        if (e != world && IsLight(entity)) return true;
        break;
      case ModernKeyPlace::kBrushEntity:
        if (e != world && BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount) > 0) return true;
        break;
    }
  }
  return false;
}

}  // namespace

std::vector<const char*> ModernKeysCarried(const BspData& bsp, const EntityTable& entities) {
  const int32_t world = WorldIndexOf(entities);
  std::vector<const char*> carried;
  for (const ModernKey& key : kModernKeys) {
    if (key.classicReadsIt) continue;
    bool named = false;
    for (const char* name : carried) named = named || std::strcmp(name, key.name) == 0;
    if (!named && CarriesAt(bsp, entities, world, key)) carried.push_back(key.name);
  }
  return carried;
}
