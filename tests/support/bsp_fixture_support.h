#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"

// Small BSP files built byte by byte, for the loader and saver tests.

// The content of each lump, indexed by LumpIndex.
using LumpBytes = std::array<std::string, LUMP_COUNT>;

template <typename Record>
std::string RecordBytes(const std::vector<Record>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

// A sound map: two planes, a face of three edges, a node tree of two nodes
// over two leafs, a textures lump with one texture, an odd number of mark
// surfaces and byte lumps whose lengths are not multiples of 4.
LumpBytes TinyMapLumps();

// The header followed by the lumps in index order, each padded to 4 bytes.
std::string BuildBspFile(const LumpBytes& lumps, int32_t version = BSP_VERSION);

// Byte offsets of a lump's directory fields in the file.
constexpr size_t LumpOffsetField(int lump) { return 4 + 8 * static_cast<size_t>(lump); }
constexpr size_t LumpLengthField(int lump) { return 8 + 8 * static_cast<size_t>(lump); }

int32_t WordAt(const std::string& bytes, size_t offset);
void PutWord(std::string& bytes, size_t offset, int32_t value);

// The lumps of a file, read through its directory.
LumpBytes LumpsOfFile(const std::string& file);

// The order in which the saver must write the lumps.
extern const int kExpectedSaveOrder[LUMP_COUNT];

// Expects the layout that the saver promises: version 29, the lumps in save
// order from offset 124, each directly after the one before, padded with
// zero bytes to a multiple of 4, and nothing after the last.
void ExpectSavedLayout(const std::string& file);

// One table of a BspData with its count, for comparing tables with lumps.
// The list is written out here on purpose: it is what the tests expect of
// the loader and the saver, not what those read from the lump description.
struct TableOfLump {
  int lump;
  const void* table;
  int32_t count;
  int32_t recordSize;
};
std::vector<TableOfLump> AllTables(BspData& bsp);
bool AllCountsZero(BspData& bsp);

// The bytes of a table below its count.
std::string TableBytes(const TableOfLump& table);

// Expects every table of bsp to hold exactly the given lump.
void ExpectTablesHold(BspData& bsp, const LumpBytes& lumps);

// A lump of an extension directory: its name and bytes, and where a reader
// found it.
struct ExtensionLumpBytes {
  std::string name;
  std::string bytes;
  int32_t offset = 0;

  bool operator==(const ExtensionLumpBytes& other) const { return name == other.name && bytes == other.bytes; }
};

// file, built by BuildBspFile or written by lumo, with an extension
// directory of lumps: at the end of the lump whose data ends furthest into
// the file, or at that end rounded up to 4, with each lump after it at a
// multiple of 4. Bytes after that end are dropped first.
std::string WithExtensionDirectory(const std::string& file, const std::vector<ExtensionLumpBytes>& lumps,
                                   bool roundedUp = true);

// file with the bytes of one lump moved to its end, unpadded, so that the
// last lump of the file ends where the lump's length puts it.
std::string WithLumpMovedToTheEnd(const std::string& file, int lump);

// A reader of the directory written apart from lumo's: it looks for "BSPX"
// at the end of the lump whose data ends furthest into the file, exactly
// there or after rounding that end up to 4, and reads the lumps it lists.
// False when the directory is not there.
bool ReadExtensionLumps(const std::string& file, bool roundedUp, std::vector<ExtensionLumpBytes>* lumps);
