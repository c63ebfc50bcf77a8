#pragma once

#include <cstdint>

// The memory figure of the display: the bytes of the blocks that a run keeps
// until it ends (entity pairs, the line-of-sight tree, the bounced light's
// tables), each counted with the 4 bytes of a block header. The map itself,
// its tables and its light data, is not among them. The figure saturates rather than wrapping past
// 2 GiB.
class MemoryFigure {
 public:
  // False for a size no block can have (below 0, or too large to count).
  static bool CountableSize(int32_t size);

  // Adds a block of size bytes, which must be countable. True when the
  // figure has moved by more than 128 KiB since it was last shown: it is
  // then taken as shown, and the caller shows it at once.
  bool Add(int32_t size);

  int32_t bytes() const { return bytes_; }

 private:
  int32_t bytes_ = 0;
  int32_t shownBytes_ = 0;  // bytes_ when the figure was last shown because of a jump
};
