#pragma once

// Shared by the entity tests and the fuzz target: a fresh map and entity
// table for each parse, the pairs of an entity as texts, and the pairs an
// entity text holds as read back.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
#include "entities/entity_text_reader.h"
#include "recording_reporter.h"

// The text becomes the whole entity lump: the rest of the table is zero and
// the size counts the terminating zero.
inline void SetEntityText(BspData& bsp, const std::string& text) {
  std::memset(bsp.entityText, 0, sizeof bsp.entityText);
  std::memcpy(bsp.entityText, text.data(), text.size());
  bsp.entityTextSize = static_cast<int32_t>(text.size() + 1);
}

// A map of its own and an empty table, as a run has them before the
// entities are read; the reporter keeps the lines, pauses and memory.
struct EntityFixture {
  BspDataPtr bsp = NewBspData();
  EntityTable table;
  RecordingReporter reporter;

  // Parses text as the map's entity text; the message of the failure, or
  // "" when it succeeds.
  std::string Load(const std::string& text) {
    SetEntityText(*bsp, text);
    return LoadEntities(*bsp, table, reporter).message();
  }
};

// The pairs of an entity as "key=value" texts, in list order (newest first).
inline std::vector<std::string> PairsOf(const Entity& entity) {
  std::vector<std::string> pairs;
  for (const EntityPair* pair = entity.pairs; pair; pair = pair->next)
    pairs.push_back(std::string(pair->key) + "=" + pair->value);
  return pairs;
}

// Key and value kept apart, so that a "=" in either cannot blur them.
using EntityPairTexts = std::vector<std::pair<std::string, std::string>>;

// The pairs that the entity text writer puts out, each entity's in list
// order; entities without pairs are not written and are left out.
inline std::vector<EntityPairTexts> PairsToWrite(const EntityTable& table) {
  std::vector<EntityPairTexts> entities;
  for (int32_t i = 0; i < table.count(); ++i) {
    if (!table[i].pairs) continue;
    EntityPairTexts& pairs = entities.emplace_back();
    for (const EntityPair* pair = table[i].pairs; pair; pair = pair->next) pairs.emplace_back(pair->key, pair->value);
  }
  return entities;
}

// The pairs a zero-terminated entity text holds, read by lumo's own reader
// alone (no defaults, no styles, no targets), each entity's in text order;
// entities without pairs are left out. The message of a text that does not
// read, or "".
inline std::string ReadBackPairs(const char* text, std::vector<EntityPairTexts>* entities) {
  struct Collector : EntityTextListener {
    std::vector<EntityPairTexts>* entities;
    Status BeginEntity(int32_t) override {
      entities->emplace_back();
      return Status();
    }
    Status Pair(const char* key, const char* value) override {
      entities->back().emplace_back(key, value);
      return Status();
    }
    Status EndEntity() override {
      if (entities->back().empty()) entities->pop_back();
      return Status();
    }
  } collector;
  collector.entities = entities;
  entities->clear();
  return ReadEntityText(text, collector).message();
}
