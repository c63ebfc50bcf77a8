#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "common/reporter.h"
#include "common/status.h"
#include "common/vec3.h"
#include "entities/switchable_styles.h"

constexpr int MAX_MAP_ENTITIES = 1024;

struct EntityPair {
  EntityPair* next;  // the next older pair of the same entity
  char key[32];
  char value[1024];
};

struct Entity {
  char classname[64];
  Vec3 origin;
  float angle;
  int32_t lightLevel;  // nonzero marks a light source
  int32_t style;
  char target[32];
  char targetname[32];
  EntityPair* pairs;     // newest pair first
  Entity* targetEntity;  // the entity whose targetname equals target
};

// The entities of a map, with the pairs and switchable light names they own.
// Entities point into the table (to their pairs and their target), so a
// table is never copied or moved.
class EntityTable {
 public:
  // Room for every entity at once, so that entities never move; the room is
  // touched only as entities are added.
  EntityTable() { entities_.reserve(MAX_MAP_ENTITIES); }
  EntityTable(const EntityTable&) = delete;
  EntityTable& operator=(const EntityTable&) = delete;

  int32_t count() const { return static_cast<int32_t>(entities_.size()); }
  Entity& operator[](int32_t index) { return entities_[index]; }
  const Entity& operator[](int32_t index) const { return entities_[index]; }
  const Entity* data() const { return entities_.data(); }

  // The next entity, all zeros; null when the table already holds
  // MAX_MAP_ENTITIES.
  Entity* Add();

  // A new pair at the head of the entity's list, kept by the table and
  // counted into the memory figure. Key and value must fit their fields.
  Status PrependPair(Entity& entity, const char* key, const char* value, Reporter& reporter);

  // The newest pair with key gets value; without one, a new pair goes first.
  // A key or value too long for its field fails, rather than being cut.
  Status SetEntityValue(Entity& entity, const char* key, const char* value, Reporter& reporter);

  SwitchableStyles& switchable() { return switchable_; }
  const SwitchableStyles& switchable() const { return switchable_; }

 private:
  std::vector<Entity> entities_;
  std::deque<EntityPair> pairs_;  // a deque never moves what it holds
  SwitchableStyles switchable_;
};
