#pragma once

#include <cstdint>

#include "common/status.h"

constexpr int MAX_SWITCHABLE_STYLES = 32;
constexpr int FIRST_SWITCHABLE_STYLE = 32;

// The names of the switchable light groups of a map, in the order they were
// first met; the group named at place i has the style 32 + i.
class SwitchableStyles {
 public:
  // The style of name: 32 + its place, or -1 when it has none and add is
  // false. With add, a new name takes the next place; more than 32 names, or
  // a name longer than 63 characters, fail.
  Status SwitchableStyleFor(const char* name, bool add, int32_t* style);

  int32_t count() const { return count_; }
  const char* name(int32_t place) const { return names_[place]; }

 private:
  char names_[MAX_SWITCHABLE_STYLES][64] = {};
  int32_t count_ = 0;
};
