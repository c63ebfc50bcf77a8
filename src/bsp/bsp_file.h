#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/disk.h"
#include "common/status.h"

// Reads a BSP file of version 29 into bsp, which must be fresh from
// NewBspData: the tables keep what lies past their counts, and the light
// maps of a run are written over the file's own. A damaged file fails with
// a message before the lighting could trip over it; the file is never
// changed. When textMap is given, it tells whether a file that could not be
// loaded begins like the text of a map that was never compiled: "{" or "//"
// after white space.
Status LoadBSPFile(const std::string& path, Disk& disk, BspData& bsp, bool* textMap = nullptr);

// The same from the bytes of a file; path names it in messages.
Status ReadBSPFile(const uint8_t* file, int32_t fileLength, const std::string& path, BspData& bsp);

// The largest file whose every byte a table can hold: the header, then each
// lump filling its table, padded to 4 bytes. LoadBSPFile refuses a larger
// file from its size, before reading any of it.
int64_t LargestMapFileBytes();

// Writes bsp as a complete BSP file in place of path, which is never left
// half written (see Disk::ReplaceFile).
Status SaveBSPFile(const BspData& bsp, const std::string& path, Disk& disk);

// The bytes of that file: the header, then the lumps in save order, each
// padded with zero bytes to a multiple of 4. Fails when a count has run past
// its table.
Status BSPFileBytes(const BspData& bsp, std::vector<uint8_t>* file);
