/*
 * Hands out blocks of the map's light vectors at an advancing cursor. A store is opened, blocks
 * are reserved and filled through their offsets, and finishing trims the vectors to the cursor.
 * One grey offset serves both vectors, as colour lies at three times it.
 */
#include "bsp/light_data_store.h"

#include <algorithm>

#include "bsp/bsp_format.h"

namespace {

// What the fixed lighting table of a map held: the room taken up front.
constexpr size_t kRoomTakenAtTheStart = size_t{1} << 20;

constexpr int64_t kColourBytesPerGreyByte = 3;

}  // namespace

LightDataStore LightDataStoreOver(BspData& bsp, LightDataColour colour) {
  LightDataStore store{&bsp.lightBytes(), nullptr, 0, MAX_MAP_LIGHTING};
  store.grey->reserve(std::max(store.grey->size(), kRoomTakenAtTheStart));
  bsp.colourLightBytes().clear();
  if (colour == LightDataColour::kGreyAndColour) {
    store.colour = &bsp.colourLightBytes();
    store.colour->reserve(kRoomTakenAtTheStart * kColourBytesPerGreyByte);
    // 2147483647 / 3 is 715827882, so three times a grey offset still fits in 32 bits.
    store.limit = MAX_MAP_LIGHTING / kColourBytesPerGreyByte;
  }
  return store;
}

Status GetFileSpace(LightDataStore& store, int32_t size, int32_t* offset) {
  // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays.
  const int64_t start = (store.cursor + 3) & ~int64_t{3};
  const int64_t end = start + size;
  if (end > store.limit) return Status::Error("GetFileSpace: overrun");
  // Only grows, so old light past this block survives for later alignment gaps.
  if (static_cast<size_t>(end) > store.grey->size()) store.grey->resize(static_cast<size_t>(end));
  if (store.colour) {
    store.colour->resize(static_cast<size_t>(end * kColourBytesPerGreyByte));
    // With the cursor at 3 and start at 4, grey byte 3 fills colour bytes 9 to 11.
    for (int64_t skipped = store.cursor; skipped < start; ++skipped) {
      const uint8_t grey = (*store.grey)[static_cast<size_t>(skipped)];
      std::fill_n(store.colour->begin() + skipped * kColourBytesPerGreyByte, kColourBytesPerGreyByte, grey);
    }
  }
  store.cursor = end;
  *offset = static_cast<int32_t>(start);
  return Status();
}

uint8_t* GreyLightAt(LightDataStore& store, int32_t offset) { return store.grey->data() + offset; }

uint8_t* ColourLightAt(LightDataStore& store, int32_t offset) {
  if (!store.colour) return nullptr;
  return store.colour->data() + int64_t{offset} * kColourBytesPerGreyByte;
}

int32_t LightDataSize(const LightDataStore& store) { return static_cast<int32_t>(store.cursor); }

void FinishLightData(LightDataStore& store) {
  // Drops old light past the cursor: 12 loaded bytes with the cursor at 6 leave 6.
  store.grey->resize(static_cast<size_t>(store.cursor));
  if (store.colour) store.colour->resize(static_cast<size_t>(store.cursor * kColourBytesPerGreyByte));
}
