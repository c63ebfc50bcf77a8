#include "console/counted_alloc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/fatal_error.h"
#include "console/screen.h"

int32_t allocatedBytes = 0;
int32_t shownBytes = 0;

namespace {

constexpr int32_t kHeaderBytes = 4;
constexpr int64_t kEarlyRedrawBytes = 131072;

// The counted header (the block's size plus its 4 header bytes, as an int32)
// sits right before the caller's bytes. In front of it, uncounted, is a link
// that keeps every block reachable until the process ends, and padding that
// keeps the caller's bytes aligned for any type (pairs hold pointers).
struct alignas(std::max_align_t) BlockPrefix {
  BlockPrefix* older;
  char padding[sizeof(std::max_align_t) - sizeof(BlockPrefix*) - kHeaderBytes];
  int32_t header;
};
static_assert(offsetof(BlockPrefix, header) + kHeaderBytes == sizeof(BlockPrefix));

BlockPrefix* newestBlock = nullptr;

}  // namespace

void* CountedAlloc(int32_t size) {
  if (size < 0 || size > INT32_MAX - kHeaderBytes) FatalError("Insufficient memory.");
  int32_t total = size + kHeaderBytes;
  void* memory = std::malloc(sizeof(BlockPrefix) + static_cast<size_t>(size));
  if (!memory) FatalError("Insufficient memory.");
  auto* block = static_cast<BlockPrefix*>(memory);
  block->older = newestBlock;
  block->header = total;
  newestBlock = block;

  // The figure saturates rather than wrapping past 2 GiB.
  int64_t sum = static_cast<int64_t>(allocatedBytes) + total;
  allocatedBytes = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  int64_t change = static_cast<int64_t>(allocatedBytes) - shownBytes;
  if (change > kEarlyRedrawBytes || change < -kEarlyRedrawBytes) {
    shownBytes = allocatedBytes;
    lastClockTime = -1;
    UpdateClock();
  }
  return block + 1;
}

void ReleaseCountedBlocks() {
  while (newestBlock) {
    BlockPrefix* older = newestBlock->older;
    std::free(newestBlock);
    newestBlock = older;
  }
  allocatedBytes = 0;
  shownBytes = 0;
}
