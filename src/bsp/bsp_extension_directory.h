#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "common/status.h"

// The extension directory that may follow a map's fifteen lumps: the four
// bytes "BSPX", a little-endian 32-bit count of lumps, then for each lump 24
// bytes of zero-padded name, its 32-bit offset from the file's start and its
// 32-bit length. It starts where the lump whose data ends furthest into the
// file ends, or at that end rounded up to a multiple of 4.
constexpr char kExtensionDirectoryMagic[] = "BSPX";
constexpr int32_t kExtensionDirectoryHeadBytes = 8;
constexpr int32_t kExtensionNameBytes = 24;
constexpr int32_t kExtensionEntryBytes = kExtensionNameBytes + 8;

// The extension lump that holds the colour light data.
constexpr char kColourLightLumpName[] = "RGBLIGHTING";

struct ExtensionEntry {
  std::string name;
  int32_t fileOffset;
  int32_t length;
};

// What a file holds after its fifteen lumps.
struct ExtensionDirectory {
  std::vector<ExtensionEntry> lumps;  // in the directory's order; empty without one
  // Bytes after the last lump (and the directory's lumps) that no reader
  // keeps, not counting up to 3 zero bytes of padding to a multiple of 4.
  int64_t trailingBytes = 0;
};

// Finds the directory of file, whose header is in host order and whose
// fifteen lumps lie inside it, and checks that it fits: the count and every
// lump inside the file, every name ended by its zero byte, no two lumps of
// one name, no lump overlapping another, the directory or the header, and
// an RGBLIGHTING lump exactly three times as long as the lighting lump. A
// file without one gives an empty directory.
Status FindExtensionDirectory(const BspHeader& header, const uint8_t* file, int32_t fileLength,
                              ExtensionDirectory* directory);

// A lump's name as messages show it: bytes that are no printable text as
// \xNN.
std::string ShownExtensionName(const std::string& name);

// Copies the directory's lumps out of file into bsp: RGBLIGHTING as its
// colour light data, every other lump among its extension lumps.
void KeepExtensionLumps(const ExtensionDirectory& directory, const uint8_t* file, BspData& bsp);
