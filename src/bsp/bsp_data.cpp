#include "bsp/bsp_data.h"

#include <new>
#include <type_traits>

// Zero bytes are a valid BspData: every member is a plain number or array.
static_assert(std::is_trivial_v<BspData> && std::is_standard_layout_v<BspData>);

BspDataPtr NewBspData() {
  void* memory = std::calloc(1, sizeof(BspData));
  if (!memory) throw std::bad_alloc();
  return BspDataPtr(static_cast<BspData*>(memory));
}
