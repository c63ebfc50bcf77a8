#pragma once

#include <cstdint>

#include "common/status.h"

// What the entity text holds, told piece by piece in the order of the text.
class EntityTextListener {
 public:
  virtual ~EntityTextListener() = default;

  // An entity begins; entities are numbered from 0, the world first.
  virtual Status BeginEntity(int32_t entityNumber) = 0;
  // A pair of the entity begun last. Key and value fit the fields of an
  // EntityPair and hold no double quote.
  virtual Status Pair(const char* key, const char* value) = 0;
  // The entity's closing brace.
  virtual Status EndEntity() = 0;
};

// Reads a zero-terminated entity text: a sequence of entities, each a token
// beginning with '{', then pairs of key and value, then "}". Malformed text,
// and a key or value that could not be stored or written back as it is,
// fail with a message.
Status ReadEntityText(const char* text, EntityTextListener& listener);

// Fails, naming the entity, the key and what the value is, when a value of
// length characters is longer than limit. A text too long for its field
// ends the run instead of being cut: every pair is written back, and two
// names cut to the same prefix would match each other.
Status RequireValueFits(int32_t entityNumber, const char* key, int32_t length, int32_t limit, const char* what);
