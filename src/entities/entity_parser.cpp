/*
 * Turns a map's entity text into entries of the table. The text reader drives a listener, which
 * adds an entity at an opening brace, stores and decodes the pairs as they arrive, and settles
 * defaults at the closing brace, when the entity's keys are all known. Targets are linked only
 * after the whole text has been read. The first failing Status stops the work and is passed up,
 * while entities stored before it stay in the table.
 */
#include "entities/entity_parser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "entities/entity_text_reader.h"
#include "entities/number_text.h"
#include "entities/targets.h"

namespace {

constexpr int32_t kMaxClassnameLength = sizeof(Entity::classname) - 1;
constexpr int32_t kMaxTargetLength = sizeof(Entity::target) - 1;

// Names are compared by case, and an unknown key succeeds without setting a field. A repeated key
// overwrites the field, so the last value counts.
Status DecodeKey(Entity* entity, int32_t entityNumber, const char* key, const char* value) {
  const int32_t valueLength = static_cast<int32_t>(std::strlen(value));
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
    // The first five letters decide: "lightning" with "75" sets the level to 75 as well.
    entity->lightLevel = IntegerFromText(value);
  } else if (std::strcmp(key, "style") == 0) {
    entity->style = IntegerFromText(value);
    // The fraction is already cut here, so "-0.5" passes as 0 and "254.9" as 254.
    if (entity->style < 0 || entity->style > 254) {
      return Status::Error("Bad light style %i (must be 0-254)", entity->style);
    }
  } else if (std::strcmp(key, "angle") == 0) {
    entity->angle = static_cast<float>(DecimalFromText(value));
  }
  return Status();
}

Status GiveDefaults(Entity* entity, EntityTable& table, Reporter& reporter) {
  // A level of 0 counts as not set, whether the key is absent, says "0" or holds no number.
  if (std::strncmp(entity->classname, "light", 5) == 0 && entity->lightLevel == 0) entity->lightLevel = 300;

  if (std::strcmp(entity->classname, "light") == 0 && entity->targetname[0] != 0 && entity->style == 0) {
    if (Status s = table.switchable().SwitchableStyleFor(entity->targetname, true, &entity->style); !s.ok()) return s;
    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "%i", entity->style);
    // WriteEntityText writes the pairs and not the decoded fields, so the style must go into the
    // list too.
    return table.SetEntityValue(*entity, "style", styleText, reporter);
  }
  return Status();
}

// Fills the table from what the entity text holds.
class TableFiller : public EntityTextListener {
 public:
  TableFiller(EntityTable& table, Reporter& reporter) : table_(table), reporter_(reporter) {}

  Status BeginEntity(int32_t entityNumber) override {
    entityNumber_ = entityNumber;
    entity_ = table_.Add();
    // Add gives null once the table holds MAX_MAP_ENTITIES.
    if (!entity_) return Status::Error("LoadEntities: MAX_MAP_ENTITIES");
    return Status();
  }

  Status Pair(const char* key, const char* value) override {
    // The reader has already checked both lengths against the pair's fields, which PrependPair
    // copies into without a check.
    if (Status s = table_.PrependPair(*entity_, key, value, reporter_); !s.ok()) return s;
    return DecodeKey(entity_, entityNumber_, key, value);
  }

  Status EndEntity() override { return GiveDefaults(entity_, table_, reporter_); }

 private:
  EntityTable& table_;
  Reporter& reporter_;
  // Set by BeginEntity, which the reader calls before the first Pair and before EndEntity.
  Entity* entity_ = nullptr;
  int32_t entityNumber_ = 0;
};

}  // namespace

Status LoadEntities(const BspData& bsp, EntityTable& table, Reporter& reporter) {
  if (Status s = ReadEntities(bsp, table, reporter); !s.ok()) return s;
  return LinkTargets(bsp, table, reporter);
}

Status ReadEntities(const BspData& bsp, EntityTable& table, Reporter& reporter) {
  // A lump that fills its table without a zero byte ends at the table's end;
  // the copy gives the tokenizer the terminating zero it relies on.
  std::string text(bsp.entityText, strnlen(bsp.entityText, sizeof bsp.entityText));
  TableFiller filler(table, reporter);
  if (Status s = ReadEntityText(text.c_str(), filler); !s.ok()) return s;
  return reporter.PrintMessage("%d entities read", table.count());
}
