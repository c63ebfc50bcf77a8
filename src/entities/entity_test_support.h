#pragma once

// Shared by the entity tests: a fresh map and entity table for each parse,
// and the pairs of an entity as texts.

#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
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
