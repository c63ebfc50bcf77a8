#pragma once

#include <cstddef>
#include <cstdint>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"

// Where a lump's data lives in memory.
enum class LumpHome {
  kTable,    // a fixed table inside BspData, with its count
  kGrowing,  // a growing vector among BspData's growing parts
};

// Everything lumo knows about each lump, in one place: the loader, the saver,
// their checks, the byte-order conversion, the statistics panel and the
// tools all work from it.
struct LumpDescription {
  LumpIndex index;
  const char* name;         // as used in messages: "planes", "lighting", ...
  int32_t recordSize;       // 1 for the byte lumps
  int32_t capacity;         // records (bytes for the byte lumps) that its table holds
  // The byte width of each field of a record, in order ("44444" for a plane:
  // five 4-byte numbers), which is what the byte-order conversion swaps;
  // empty for the byte lumps.
  const char* fieldWidths;
  LumpHome home;
  int32_t BspData::*count;  // the table's count; null for a growing lump
  size_t tableOffset;       // where the table lies in BspData; 0 for a growing lump

  int32_t capacityBytes() const { return capacity * recordSize; }
};

// lump is a LumpIndex, 0 to LUMP_COUNT - 1.
const LumpDescription& DescribeLump(int lump);

// The order in which a file's lumps are checked and copied into the tables:
// the first fault reported is the first the copy would meet.
extern const LumpIndex kLoadOrder[LUMP_COUNT];
// The order in which the saver writes them.
extern const LumpIndex kSaveOrder[LUMP_COUNT];

// The first byte of a lump's data, its records (bytes for the byte lumps)
// and the bytes in use: count times the record size (in 64 bits: a count set
// by hand may be anything). A growing lump's first byte holds only until its
// size changes.
uint8_t* LumpTable(BspData& bsp, const LumpDescription& lump);
const uint8_t* LumpTable(const BspData& bsp, const LumpDescription& lump);
int64_t LumpCount(const BspData& bsp, const LumpDescription& lump);
int64_t LumpLength(const BspData& bsp, const LumpDescription& lump);

// Makes the lump hold count records, at most its capacity: a table takes the
// count, a growing lump the size (new bytes zero; may throw std::bad_alloc).
void SetLumpCount(BspData& bsp, const LumpDescription& lump, int32_t count);
