#pragma once

#include <cstdint>

// The light-data area: bspData.lightData itself, filled from its start.
struct LightDataStore {
  uint8_t* areaStart;
  uint8_t* cursor;
  uint8_t* areaEnd;
};

extern LightDataStore lightDataStore;

// Reserves size bytes at the next 4-byte boundary; ends the run with
// "GetFileSpace: overrun" past areaEnd.
uint8_t* GetFileSpace(int32_t size);
