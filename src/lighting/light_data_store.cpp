#include "lighting/light_data_store.h"

#include <cstdint>

#include "common/fatal_error.h"

LightDataStore lightDataStore;

uint8_t* GetFileSpace(int32_t size) {
  // Offsets rather than pointers: a rounded-up or overrunning position may lie
  // past the end of the table, where pointer arithmetic is not defined.
  int64_t capacity = lightDataStore.areaEnd - lightDataStore.areaStart;
  int64_t start = ((lightDataStore.cursor - lightDataStore.areaStart) + 3) & ~int64_t{3};
  int64_t end = start + size;
  if (end > capacity) FatalError("GetFileSpace: overrun");
  lightDataStore.cursor = lightDataStore.areaStart + end;
  return lightDataStore.areaStart + start;
}
