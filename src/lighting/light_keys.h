#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"
#include "lighting/modern_keys.h"

// Reads the keys of one entity that only the modern model knows, each named
// as a key of its table (kModernKeys). The newest
// pair of a key counts; a malformed value counts as no key at all (an older
// pair of the same key does not come back) and is named in a note.
class LightKeys {
 public:
  // bsp: where a brush entity's model lies, which its notes name.
  LightKeys(const BspData& bsp, const Entity& entity, int32_t entityNumber, Reporter& reporter)
      : bsp_(bsp), entity_(entity), entityNumber_(entityNumber), reporter_(reporter) {}

  // The newest value of key, or null.
  const char* Text(ModernKeyName key) const;

  // A single decimal number (text without one reads as 0). *present is false
  // without the key or with a value that is not a finite number.
  Status Number(ModernKeyName key, double* value, bool* present);

  // Three numbers "x y z". *present is false without the key or when the
  // value holds fewer than three numbers or one that is not finite.
  Status Triple(ModernKeyName key, double value[3], bool* present);

  // A note about this entity's key and value, e.g. a value held to a range,
  // beginning with the entity's class and position.
  Status Note(ModernKeyName key, const char* value, const char* what);

 private:
  Status NoteOf(const char* key, const char* value, const char* what);

  const BspData& bsp_;
  const Entity& entity_;
  int32_t entityNumber_;
  Reporter& reporter_;
};
