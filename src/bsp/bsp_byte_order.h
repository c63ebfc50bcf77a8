#pragma once

#include <cstdint>

#include "bsp/bsp_lumps.h"

// The file is little-endian; the tables are in the host's order.
enum class ByteOrder { kFileToHost, kHostToFile };

// Converts the bytes of one lump in place, from the file's order to the
// host's or back. Nothing changes on a little-endian host.
void ConvertLumpByteOrder(uint8_t* bytes, int64_t length, const LumpDescription& lump, ByteOrder direction);

// The conversion itself, whatever the host: reverses the bytes of every
// field of every record. The textures lump is bytes apart from its head, the
// count N and N offsets; the count is read in host order, which is after its
// own swap from the file and before it to the file.
void SwapLumpFields(uint8_t* bytes, int64_t length, const LumpDescription& lump, ByteOrder direction);
