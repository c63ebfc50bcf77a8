#include "lighting/light_data_store.h"

LightDataStore LightDataStoreOver(BspData& bsp) {
  LightDataStore store;
  store.areaStart = bsp.lightData;
  store.cursor = store.areaStart;
  store.areaEnd = store.areaStart + MAX_MAP_LIGHTING;
  return store;
}

Status GetFileSpace(LightDataStore& store, int32_t size, uint8_t** position) {
  // Offsets rather than pointers: a rounded-up or overrunning position may lie
  // past the end of the table, where pointer arithmetic is not defined.
  int64_t capacity = store.areaEnd - store.areaStart;
  int64_t start = ((store.cursor - store.areaStart) + 3) & ~int64_t{3};
  int64_t end = start + size;
  if (end > capacity) return Status::Error("GetFileSpace: overrun");
  store.cursor = store.areaStart + end;
  *position = store.areaStart + start;
  return Status();
}

int32_t LightDataSize(const LightDataStore& store) { return static_cast<int32_t>(store.cursor - store.areaStart); }
