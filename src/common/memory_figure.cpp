/*
 * Keeps a running total of block sizes, capped at INT32_MAX, and reports when it has moved far
 * enough from the last shown value to be redrawn.
 */
#include "common/memory_figure.h"

namespace {

constexpr int32_t kHeaderBytes = 4;
constexpr int64_t kEarlyRedrawBytes = 131072;

}  // namespace

bool MemoryFigure::CountableSize(int32_t size) { return size >= 0 && size <= INT32_MAX - kHeaderBytes; }

bool MemoryFigure::Add(int32_t size) {
  int32_t total = size + kHeaderBytes;
  // Added in 64 bits, since the sum can pass INT32_MAX before it is capped.
  int64_t sum = static_cast<int64_t>(bytes_) + total;
  bytes_ = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  int64_t change = static_cast<int64_t>(bytes_) - shownBytes_;
  if (change > kEarlyRedrawBytes || change < -kEarlyRedrawBytes) {
    shownBytes_ = bytes_;
    return true;
  }
  return false;
}
