#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/status.h"

// The light-data area: the map's lighting table itself, filled from its
// start. Light maps written here are what the saver writes as the lighting
// lump.
struct LightDataStore {
  uint8_t* areaStart;
  uint8_t* cursor;
  uint8_t* areaEnd;
};

// An empty store over the whole lighting table of bsp.
LightDataStore LightDataStoreOver(BspData& bsp);

// Reserves size bytes at the next 4-byte boundary and sets *position to
// them; fails with "GetFileSpace: overrun" past areaEnd.
Status GetFileSpace(LightDataStore& store, int32_t size, uint8_t** position);

// The bytes in use, up to the cursor.
int32_t LightDataSize(const LightDataStore& store);
