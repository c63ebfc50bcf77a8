#include "bsp/bsp_data.h"

#include <sys/mman.h>

#include <new>
#include <type_traits>

// Zero bytes are a valid BspData: every member is a plain number or array.
static_assert(std::is_trivial_v<BspData> && std::is_standard_layout_v<BspData>);

BspDataPtr NewBspData() {
  void* memory = mmap(nullptr, sizeof(BspData), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return BspDataPtr(static_cast<BspData*>(memory));
}

void BspDataDeleter::operator()(BspData* data) const { munmap(data, sizeof(BspData)); }
