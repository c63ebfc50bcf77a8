#include "bsp/bsp_directory_check.h"

#include <cstring>

#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"
#include "common/fatal_error.h"

namespace {

// Checked in the order in which the loader copies them, so that the first
// fault reported is the one the copy would have met first.
constexpr int kLoadOrder[LUMP_COUNT] = {
    LUMP_MODELS,   LUMP_VERTEXES,     LUMP_PLANES,    LUMP_LEAFS,     LUMP_NODES,
    LUMP_TEXINFO,  LUMP_CLIPNODES,    LUMP_FACES,     LUMP_MARKSURFACES, LUMP_SURFEDGES,
    LUMP_EDGES,    LUMP_TEXTURES,     LUMP_VISIBILITY, LUMP_LIGHTING, LUMP_ENTITIES,
};

void CheckLumpPlacement(int lump, const LumpEntry& entry, int32_t fileLength) {
  const LumpShape& shape = ShapeOfLump(lump);
  if (entry.fileOffset < 0) {
    FatalError("LoadBSPFile: %s lump has the negative offset %d", shape.name, entry.fileOffset);
  }
  if (entry.length < 0) {
    FatalError("LoadBSPFile: %s lump has the negative length %d", shape.name, entry.length);
  }
  int64_t end = static_cast<int64_t>(entry.fileOffset) + entry.length;
  if (end > fileLength) {
    FatalError("LoadBSPFile: %s lump runs from byte %d to byte %lld, past the end of the file at %d",
               shape.name, entry.fileOffset, static_cast<long long>(end), fileLength);
  }
  if (entry.length > shape.capacityBytes) {
    FatalError("LoadBSPFile: %s lump holds %d bytes, more than the %d that fit", shape.name, entry.length,
               shape.capacityBytes);
  }
}

// The byte-order pass converts the count N and the N words after it, so all
// N + 1 words must lie inside the lump.
void CheckTextureCount(const LumpEntry& entry, const uint8_t* file) {
  if (entry.length == 0) return;
  if (entry.length < 4) {
    FatalError("LoadBSPFile: textures lump holds %d bytes, too few for its texture count", entry.length);
  }
  int32_t count;
  std::memcpy(&count, file + entry.fileOffset, sizeof count);
  count = LongFromLittleEndian(count);
  int64_t wordsThatFit = entry.length / 4;
  if (count < 0 || static_cast<int64_t>(count) + 1 > wordsThatFit) {
    FatalError("LoadBSPFile: textures lump of %d bytes cannot hold its texture count %d and as many offsets",
               entry.length, count);
  }
}

}  // namespace

void CheckLumpDirectory(const BspHeader& header, const uint8_t* file, int32_t fileLength) {
  for (int lump : kLoadOrder) CheckLumpPlacement(lump, header.lumps[lump], fileLength);
  CheckTextureCount(header.lumps[LUMP_TEXTURES], file);
}
