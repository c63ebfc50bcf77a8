#pragma once

#include <cstdint>
#include <cstdio>

// The first warning and note lines of a run, as the log has them, kept to be
// shown again once the display is gone: in a terminal, the display is
// cleared at the end and would take them with it. Fixed room, so that
// keeping a line never needs memory.
class KeptLines {
 public:
  static constexpr int32_t kCapacity = 20;

  // Keeps prefix and text as one line, cut at 1023 characters; beyond the
  // room, only counts it.
  void Keep(const char* prefix, const char* text) {
    if (count_ < kCapacity) std::snprintf(lines_[count_], sizeof lines_[count_], "%s%s", prefix, text);
    ++count_;
  }

  // Lines given to Keep, kept or not.
  int32_t count() const { return count_; }
  int32_t keptCount() const { return count_ < kCapacity ? count_ : kCapacity; }
  const char* line(int32_t index) const { return lines_[index]; }

 private:
  char lines_[kCapacity][1024] = {};
  int32_t count_ = 0;
};
