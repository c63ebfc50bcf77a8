#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "entities/entity.h"
#include "lighting/modern_keys.h"

// The notes of one reading of a map's keys. The first note that the reporter
// refuses (an interrupt while it is shown, a log that cannot be written) is
// kept, and no note after it is printed, so a reader reads on and asks for
// the outcome once, at the end, rather than after every key.
class KeyNotes {
 public:
  explicit KeyNotes(Reporter& reporter) : reporter_(reporter) {}

  // "HEADING: "KEY" "VALUE" WHAT", unless an earlier note failed.
  void Print(const char* heading, const char* key, const char* value, const char* what);

  const Status& status() const { return status_; }

 private:
  Reporter& reporter_;
  Status status_;
};

// Reads the keys of one entity that only the modern model knows, each named
// as a key of its table (kModernKeys). The newest
// pair of a key counts; a malformed value counts as no key at all (an older
// pair of the same key does not come back) and is named in a note.
class LightKeys {
 public:
  // bsp: where a brush entity's model lies, which its notes name.
  LightKeys(const BspData& bsp, const Entity& entity, int32_t entityNumber, KeyNotes& notes)
      : bsp_(bsp), entity_(entity), entityNumber_(entityNumber), notes_(notes) {}

  // The newest value of key, or null.
  const char* Text(ModernKeyName key) const;

  // A single decimal number (text without one reads as 0). *present is false
  // without the key or with a value that is not a finite number.
  void Number(ModernKeyName key, double* value, bool* present);

  // Three numbers "x y z". *present is false without the key or when the
  // value holds fewer than three numbers or one that is not finite.
  void Triple(ModernKeyName key, double value[3], bool* present);

  // A note about this entity's key and value, e.g. a value held to a range,
  // beginning with the entity's class and position.
  void Note(ModernKeyName key, const char* value, const char* what);
  // The note that a value outside low..high is held to them, the range as
  // the numbers themselves print ("is held to 1..1024 units").
  void NoteHeld(ModernKeyName key, double low, double high, const char* unit);

 private:
  void NoteOf(const char* key, const char* value, const char* what);

  const BspData& bsp_;
  const Entity& entity_;
  int32_t entityNumber_;
  KeyNotes& notes_;
};
