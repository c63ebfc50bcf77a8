/*
 * Compares the keys on a map's entities with the key tables, for two lists. One walks the table
 * and asks whether some entity carries each key where it counts; the other walks the entities and
 * collects keys that no table accounts for there. Both sort entities into world, light and brush
 * entity by the same tests, and neither changes the map.
 */
#include "lighting/modern_keys.h"

#include <algorithm>
#include <cstring>

#include "entities/entity_keys.h"

namespace {

bool IsLight(const Entity& entity) {
  return entity.lightLevel != 0 || std::strncmp(entity.classname, "light", 5) == 0;
}

// An empty "_surface" does not make a template, so such a light's "delay" and "wait" still count
// as read.
bool IsSurfaceTemplate(const Entity& entity) {
  if (!IsLight(entity)) return false;
  const char* surface = ValueForKey(entity, "_surface");
  return surface != nullptr && surface[0] != 0;
}

bool IsSurfaceLightsIgnoredKey(const char* name) {
  for (const char* ignored : kKeysSurfaceLightsIgnore) {
    if (std::strcmp(name, ignored) == 0) return true;
  }
  return false;
}

// The places where the entity's keys may be read.
struct EntityPlaces {
  bool world = false;
  bool light = false;
  bool brush = false;
  bool any() const { return world || light || brush; }
};

// The world is never also a light or brush entity, even with a light level, but another entity can
// be both at once. Model 0 does not count as a brush model.
EntityPlaces PlacesOf(const BspData& bsp, const Entity& entity, bool isWorld) {
  EntityPlaces places;
  places.world = isWorld;
  places.light = !isWorld && IsLight(entity);
  places.brush = !isWorld && BrushModelOf(ValueForKey(entity, "model"), bsp.modelCount) > 0;
  return places;
}

bool ModernModelReadsAt(const char* name, const EntityPlaces& places) {
  for (const ModernKey& key : kModernKeys) {
    // A name can have several rows, as "_dirt" has for world and light, so a row for the wrong
    // place must not end the search.
    if (std::strcmp(key.name, name) != 0) continue;
    if ((key.place == ModernKeyPlace::kWorld && places.world) ||
        (key.place == ModernKeyPlace::kLight && places.light) ||
        (key.place == ModernKeyPlace::kBrushEntity && places.brush)) {
      return true;
    }
  }
  return false;
}

bool OthersRead(const char* name) {
  const std::string_view key(name);
  for (const std::string_view known : kKeysOthersRead) {
    // The star is cut off before comparing: "_tb_*" accepts "_tb_mod" by its first four
    // characters.
    if (known.ends_with('*') ? key.starts_with(known.substr(0, known.size() - 1)) : key == known) return true;
  }
  return false;
}

bool NobodyReads(const Entity& entity, const EntityPlaces& places, const char* name) {
  // Must come before the underscore test, which would let "delay" and "wait" pass as no concern.
  if (places.light && IsSurfaceTemplate(entity) && IsSurfaceLightsIgnoredKey(name)) return true;
  if (name[0] != '_') return false;
  return !ModernModelReadsAt(name, places) && !OthersRead(name);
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
        if (e != world && IsLight(entity) && !(IsSurfaceTemplate(entity) && IsSurfaceLightsIgnoredKey(key.name))) {
          return true;
        }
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
    // "_minlight" has a world row and a brush entity row, yet is listed once.
    for (const char* name : carried) named = named || std::strcmp(name, key.name) == 0;
    if (!named && CarriesAt(bsp, entities, world, key)) carried.push_back(key.name);
  }
  return carried;
}

std::vector<UnreadKey> UnreadKeysCarried(const BspData& bsp, const EntityTable& entities) {
  const int32_t world = WorldIndexOf(entities);
  std::vector<UnreadKey> unread;
  std::vector<const EntityPair*> pairs;
  for (int32_t e = 0; e < entities.count(); ++e) {
    const Entity& entity = entities[e];
    const EntityPlaces places = PlacesOf(bsp, entity, e == world);
    if (!places.any()) continue;
    // The pairs run newest first; the map maker wrote them the other way.
    pairs.clear();
    for (const EntityPair* pair = entity.pairs; pair != nullptr; pair = pair->next) pairs.push_back(pair);
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
      const char* name = (*pair)->key;
      if (!NobodyReads(entity, places, name)) continue;
      auto known = std::find_if(unread.begin(), unread.end(), [name](const UnreadKey& key) { return key.name == name; });
      if (known == unread.end()) {
        unread.push_back(UnreadKey{name, {}});
        // Growing the vector can invalidate the iterator, so it is taken afresh.
        known = unread.end() - 1;
      }
      // Entities are visited in rising order, so looking at the last index is enough to keep out
      // an entity that repeats a key.
      if (known->entities.empty() || known->entities.back() != e) known->entities.push_back(e);
    }
  }
  return unread;
}
