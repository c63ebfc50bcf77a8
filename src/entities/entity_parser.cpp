#include <cstdio>
#include <cstring>
#include <string>

#include "bsp/bsp_data.h"
#include "common/decimal_text.h"
#include "common/fatal_error.h"
#include "common/tokenizer.h"
#include "console/screen.h"
#include "entities/entity.h"
#include "entities/entity_pairs.h"
#include "entities/number_text.h"
#include "entities/switchable_styles.h"
#include "entities/targets.h"

namespace {

constexpr int32_t kMaxKeyLength = sizeof(EntityPair::key) - 1;
constexpr int32_t kMaxValueLength = sizeof(EntityPair::value) - 1;
constexpr int32_t kMaxClassnameLength = sizeof(Entity::classname) - 1;
constexpr int32_t kMaxTargetLength = sizeof(Entity::target) - 1;

// Every pair is written back, and two names cut to the same prefix would
// match each other, so a text too long for its field ends the run instead of
// being cut.
void RequireValueFits(int32_t entityNumber, const char* key, int32_t length, int32_t limit, const char* what) {
  if (length > limit)
    FatalError("LoadEntities: entity %d key \"%s\" has a value of %d characters; %s may have at most %d",
               entityNumber, key, length, what, limit);
}

void DecodeKey(Entity* entity, int32_t entityNumber, const char* key, const char* value, int32_t valueLength) {
  if (std::strcmp(key, "classname") == 0) {
    RequireValueFits(entityNumber, key, valueLength, kMaxClassnameLength, "class names");
    std::strcpy(entity->classname, value);
  } else if (std::strcmp(key, "target") == 0) {
    RequireValueFits(entityNumber, key, valueLength, kMaxTargetLength, "targets");
    std::strcpy(entity->target, value);
  } else if (std::strcmp(key, "targetname") == 0) {
    RequireValueFits(entityNumber, key, valueLength, kMaxTargetLength, "targetnames");
    std::strcpy(entity->targetname, value);
  } else if (std::strcmp(key, "origin") == 0) {
    Vec3& origin = entity->origin;
    if (std::sscanf(value, "%lf %lf %lf", &origin.x, &origin.y, &origin.z) != 3)
      FatalError("LoadEntities: not 3 values for origin");
  } else if (std::strncmp(key, "light", 5) == 0) {
    entity->lightLevel = IntegerFromText(value);
  } else if (std::strcmp(key, "style") == 0) {
    entity->style = IntegerFromText(value);
    if (entity->style < 0 || entity->style > 254)
      FatalError("Bad light style %i (must be 0-254)", entity->style);
  } else if (std::strcmp(key, "angle") == 0) {
    entity->angle = static_cast<float>(DecimalFromText(value));
  }
}

// Reads the pairs up to the closing brace; returns the position after it.
const char* ParsePairs(const char* position, Entity* entity, int32_t entityNumber) {
  char key[sizeof(EntityPair::key)];
  for (;;) {
    position = NextToken(position);
    if (!position) FatalError("LoadEntities: EOF without closing brace");
    if (std::strcmp(tokenText, "}") == 0) return position;
    if (tokenLength > kMaxKeyLength)
      FatalError("LoadEntities: entity %d key \"%.*s...\" is %d characters long; keys may have at most %d",
                 entityNumber, kMaxKeyLength, tokenText, tokenLength, kMaxKeyLength);
    std::strcpy(key, tokenText);

    position = NextToken(position);
    if (!position) FatalError("LoadEntities: EOF without closing brace");
    if (tokenText[0] == '}') FatalError("LoadEntities: closing brace without data");
    RequireValueFits(entityNumber, key, tokenLength, kMaxValueLength, "values");

    PrependEntityPair(entity, key, tokenText);
    DecodeKey(entity, entityNumber, key, tokenText, tokenLength);
  }
}

void GiveDefaults(Entity* entity) {
  if (std::strncmp(entity->classname, "light", 5) == 0 && entity->lightLevel == 0) entity->lightLevel = 300;

  if (std::strcmp(entity->classname, "light") == 0 && entity->targetname[0] != 0 && entity->style == 0) {
    entity->style = SwitchableStyleFor(entity->targetname, 1);
    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "%i", entity->style);
    SetEntityValue(entity, "style", styleText);
  }
}

}  // namespace

void LoadEntities() {
  // A lump that fills its table without a zero byte ends at the table's end;
  // the copy gives the tokenizer the terminating zero it relies on.
  std::string text(bspData.entityText, strnlen(bspData.entityText, sizeof bspData.entityText));

  entityCount = 0;
  const char* position = text.c_str();
  for (;;) {
    position = NextToken(position);
    if (!position) break;
    if (tokenText[0] != '{') FatalError("LoadEntities: found %s when expecting {", tokenText);
    if (entityCount == MAX_MAP_ENTITIES) FatalError("LoadEntities: MAX_MAP_ENTITIES");

    int32_t entityNumber = entityCount++;
    Entity* entity = &entityTable[entityNumber];
    std::memset(entity, 0, sizeof *entity);
    position = ParsePairs(position, entity, entityNumber);
    GiveDefaults(entity);
  }
  PrintMessage("%d entities read", entityCount);
  LinkTargets();
}
