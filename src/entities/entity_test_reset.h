#pragma once

// Shared by the entity tests: a clean process-wide entity state for each test
// and a log file whose lines a test can read back.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"
#include "console/interrupt.h"
#include "entities/entity.h"
#include "entities/switchable_styles.h"

// Pairs are never freed by design; the heads of the lists of earlier tests are
// kept here so that clearing the table does not turn them into leaks.
inline void ResetEntityTables() {
  static auto* earlierPairs = new std::vector<EntityPair*>;
  for (Entity& entity : entityTable) {
    if (entity.pairs) earlierPairs->push_back(entity.pairs);
  }
  std::memset(entityTable, 0, sizeof entityTable);
  entityCount = 0;
  std::memset(switchNames, 0, sizeof switchNames);
  switchCount = 0;
  std::memset(bspData.entityText, 0, sizeof bspData.entityText);
  bspData.entityTextSize = 0;
  pauseMilliseconds = 0;
  pauseCount = 0;
}

inline void SetEntityText(const std::string& text) {
  std::memset(bspData.entityText, 0, sizeof bspData.entityText);
  std::memcpy(bspData.entityText, text.data(), text.size());
  bspData.entityTextSize = static_cast<int32_t>(text.size() + 1);
}

// Points logFile at a temporary file for the life of the object.
struct CapturedLog {
  CapturedLog() : previous(logFile) { logFile = file = std::tmpfile(); }
  ~CapturedLog() {
    std::fclose(file);
    logFile = previous;
  }
  std::string Text() const {
    std::fflush(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fseek(file, 0, SEEK_END);
    return text;
  }
  FILE* file;
  FILE* previous;
};

// The pairs of an entity as "key=value" texts, in list order (newest first).
inline std::vector<std::string> PairsOf(const Entity& entity) {
  std::vector<std::string> pairs;
  for (const EntityPair* pair = entity.pairs; pair; pair = pair->next)
    pairs.push_back(std::string(pair->key) + "=" + pair->value);
  return pairs;
}
