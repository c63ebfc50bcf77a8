#include "bsp/bsp_data.h"

#include <sys/mman.h>

#include <memory>
#include <new>
#include <type_traits>

// Zero bytes are a valid BspData: every member is a plain number, array or
// pointer, so the fresh pages need no constructor.
static_assert(std::is_trivial_v<BspData> && std::is_standard_layout_v<BspData>);

BspDataPtr NewBspData() {
  std::unique_ptr<BspGrowingParts> growing(new BspGrowingParts);
  void* memory = mmap(nullptr, sizeof(BspData), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  BspDataPtr bsp(static_cast<BspData*>(memory));
  bsp->growing = growing.release();
  return bsp;
}

void BspDataDeleter::operator()(BspData* data) const {
  delete data->growing;
  munmap(data, sizeof(BspData));
}
