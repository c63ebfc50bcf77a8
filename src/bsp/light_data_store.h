#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/status.h"

// Whether a run writes colour light beside the grey.
enum class LightDataColour {
  kGreyOnly,       // the map's colour light is emptied, and the save writes none
  kGreyAndColour,  // every reservation takes three colour bytes per grey byte
};

// The light-data area: the map's grey light data, and its colour light data
// when the run writes colour, both filled from their start as faces are
// stored. Reservations are handed out as offsets, since the data grows and
// moves; a pointer from GreyLightAt or ColourLightAt holds until the next
// reservation.
struct LightDataStore {
  std::vector<uint8_t>* grey;
  std::vector<uint8_t>* colour;  // null for kGreyOnly
  // Grey bytes reserved so far, alignment included: the next free offset.
  int64_t cursor;
  // The most grey bytes the store may hold: MAX_MAP_LIGHTING, or a third of
  // it with colour, whose offsets are 32-bit numbers too.
  int64_t limit;
};

// A store over the light data of bsp, its cursor at 0. The grey data keeps
// what it holds until faces are stored over it, as a fixed table would: the
// bytes that alignment skips are whatever lay there (the loaded map's light,
// or zero). The colour data starts empty, since a loaded map's colour
// belongs to its old light. Room for the light data that a fixed table held
// is taken now, before any helper thread can take the memory, so that a map
// whose light fits it never needs more while faces are stored. Throws
// std::bad_alloc when that room cannot be had.
LightDataStore LightDataStoreOver(BspData& bsp, LightDataColour colour);

// Reserves size grey bytes at the next 4-byte boundary and sets *offset to
// their first, with the colour store reserving 3 x size colour bytes at
// 3 x *offset. The grey bytes that the alignment skipped get the colour
// (g, g, g) of their grey g, so that grey is the largest channel of every
// byte. Fails with "GetFileSpace: overrun" when the grey data would pass the
// store's limit; a refused reservation takes nothing. Throws std::bad_alloc
// when the data cannot grow.
Status GetFileSpace(LightDataStore& store, int32_t size, int32_t* offset);

// The grey byte at offset, and its colour (three bytes; null when the store
// writes no colour). offset must lie within a reservation.
uint8_t* GreyLightAt(LightDataStore& store, int32_t offset);
uint8_t* ColourLightAt(LightDataStore& store, int32_t offset);

// The bytes in use, up to the cursor.
int32_t LightDataSize(const LightDataStore& store);

// Ends the store: the map's light data becomes exactly the bytes in use, the
// lighting lump ending with the last block.
void FinishLightData(LightDataStore& store);
