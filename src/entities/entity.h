#pragma once

#include <cstdint>

#include "lighting/vec3.h"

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

extern Entity entityTable[MAX_MAP_ENTITIES];
extern int32_t entityCount;

// Parses bspData.entityText into entityTable, then links targets.
void LoadEntities();

// The newest pair with key gets value; without one, a new pair goes first.
void SetEntityValue(Entity* entity, const char* key, const char* value);
