#include "entities/entity_parser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "common/tokenizer.h"
#include "entities/number_text.h"
#include "entities/targets.h"

namespace {

constexpr int32_t kMaxKeyLength = sizeof(EntityPair::key) - 1;
constexpr int32_t kMaxValueLength = sizeof(EntityPair::value) - 1;
constexpr int32_t kMaxClassnameLength = sizeof(Entity::classname) - 1;
constexpr int32_t kMaxTargetLength = sizeof(Entity::target) - 1;

// Every pair is written back, and two names cut to the same prefix would
// match each other, so a text too long for its field ends the run instead of
// being cut.
Status RequireValueFits(int32_t entityNumber, const char* key, int32_t length, int32_t limit, const char* what) {
  if (length > limit) {
    return Status::Error("LoadEntities: entity %d key \"%s\" has a value of %d characters; %s may have at most %d",
                         entityNumber, key, length, what, limit);
  }
  return Status();
}

Status DecodeKey(Entity* entity, int32_t entityNumber, const char* key, const char* value, int32_t valueLength) {
  if (std::strcmp(key, "classname") == 0) {
    if (Status s = RequireValueFits(entityNumber, key, valueLength, kMaxClassnameLength, "class names"); !s.ok()) {
      return s;
    }
    std::strcpy(entity->classname, value);
  } else if (std::strcmp(key, "target") == 0) {
    if (Status s = RequireValueFits(entityNumber, key, valueLength, kMaxTargetLength, "targets"); !s.ok()) return s;
    std::strcpy(entity->target, value);
  } else if (std::strcmp(key, "targetname") == 0) {
    if (Status s = RequireValueFits(entityNumber, key, valueLength, kMaxTargetLength, "targetnames"); !s.ok()) {
      return s;
    }
    std::strcpy(entity->targetname, value);
  } else if (std::strcmp(key, "origin") == 0) {
    Vec3& origin = entity->origin;
    if (std::sscanf(value, "%lf %lf %lf", &origin.x, &origin.y, &origin.z) != 3) {
      return Status::Error("LoadEntities: not 3 values for origin");
    }
  } else if (std::strncmp(key, "light", 5) == 0) {
    entity->lightLevel = IntegerFromText(value);
  } else if (std::strcmp(key, "style") == 0) {
    entity->style = IntegerFromText(value);
    if (entity->style < 0 || entity->style > 254) {
      return Status::Error("Bad light style %i (must be 0-254)", entity->style);
    }
  } else if (std::strcmp(key, "angle") == 0) {
    entity->angle = static_cast<float>(DecimalFromText(value));
  }
  return Status();
}

// Reads the pairs up to the closing brace; *position moves past it.
Status ParsePairs(const char** position, Entity* entity, int32_t entityNumber, EntityTable& table,
                  Reporter& reporter) {
  Token token;
  char key[sizeof(EntityPair::key)];
  for (;;) {
    *position = NextToken(*position, token);
    if (!*position) return Status::Error("LoadEntities: EOF without closing brace");
    if (std::strcmp(token.text, "}") == 0) return Status();
    if (token.length > kMaxKeyLength) {
      return Status::Error("LoadEntities: entity %d key \"%.*s...\" is %d characters long; keys may have at most %d",
                           entityNumber, kMaxKeyLength, token.text, token.length, kMaxKeyLength);
    }
    std::strcpy(key, token.text);

    *position = NextToken(*position, token);
    if (!*position) return Status::Error("LoadEntities: EOF without closing brace");
    if (token.text[0] == '}') return Status::Error("LoadEntities: closing brace without data");
    if (Status s = RequireValueFits(entityNumber, key, token.length, kMaxValueLength, "values"); !s.ok()) return s;

    if (Status s = table.PrependPair(*entity, key, token.text, reporter); !s.ok()) return s;
    if (Status s = DecodeKey(entity, entityNumber, key, token.text, token.length); !s.ok()) return s;
  }
}

Status GiveDefaults(Entity* entity, EntityTable& table, Reporter& reporter) {
  if (std::strncmp(entity->classname, "light", 5) == 0 && entity->lightLevel == 0) entity->lightLevel = 300;

  if (std::strcmp(entity->classname, "light") == 0 && entity->targetname[0] != 0 && entity->style == 0) {
    if (Status s = table.switchable().SwitchableStyleFor(entity->targetname, true, &entity->style); !s.ok()) return s;
    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "%i", entity->style);
    return table.SetEntityValue(*entity, "style", styleText, reporter);
  }
  return Status();
}

}  // namespace

Status LoadEntities(const BspData& bsp, EntityTable& table, Reporter& reporter) {
  // A lump that fills its table without a zero byte ends at the table's end;
  // the copy gives the tokenizer the terminating zero it relies on.
  std::string text(bsp.entityText, strnlen(bsp.entityText, sizeof bsp.entityText));

  Token token;
  const char* position = text.c_str();
  for (;;) {
    position = NextToken(position, token);
    if (!position) break;
    if (token.text[0] != '{') return Status::Error("LoadEntities: found %s when expecting {", token.text);
    const int32_t entityNumber = table.count();
    Entity* entity = table.Add();
    if (!entity) return Status::Error("LoadEntities: MAX_MAP_ENTITIES");

    if (Status s = ParsePairs(&position, entity, entityNumber, table, reporter); !s.ok()) return s;
    if (Status s = GiveDefaults(entity, table, reporter); !s.ok()) return s;
  }
  if (Status s = reporter.PrintMessage("%d entities read", table.count()); !s.ok()) return s;
  return LinkTargets(table, reporter);
}
