#include "bsp/bsp_directory_check.h"

#include <cstring>

#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"

namespace {

Status CheckLumpPlacement(const LumpDescription& shape, const LumpEntry& entry, int32_t fileLength) {
  if (entry.fileOffset < 0) {
    return Status::Error("LoadBSPFile: %s lump has the negative offset %d", shape.name, entry.fileOffset);
  }
  if (entry.length < 0) {
    return Status::Error("LoadBSPFile: %s lump has the negative length %d", shape.name, entry.length);
  }
  int64_t end = static_cast<int64_t>(entry.fileOffset) + entry.length;
  if (end > fileLength) {
    return Status::Error("LoadBSPFile: %s lump runs from byte %d to byte %lld, past the end of the file at %d",
               shape.name, entry.fileOffset, static_cast<long long>(end), fileLength);
  }
  if (entry.length > shape.capacityBytes()) {
    return Status::Error("LoadBSPFile: %s lump holds %d bytes, more than the %d that fit", shape.name,
                         entry.length, shape.capacityBytes());
  }
  return Status();
}

// The byte-order pass converts the count N and the N words after it, so all
// N + 1 words must lie inside the lump.
Status CheckTextureCount(const LumpEntry& entry, const uint8_t* file) {
  if (entry.length == 0) return Status();
  if (entry.length < 4) {
    return Status::Error("LoadBSPFile: textures lump holds %d bytes, too few for its texture count", entry.length);
  }
  int32_t count;
  std::memcpy(&count, file + entry.fileOffset, sizeof count);
  count = LongFromLittleEndian(count);
  int64_t wordsThatFit = entry.length / 4;
  if (count < 0 || static_cast<int64_t>(count) + 1 > wordsThatFit) {
    return Status::Error(
        "LoadBSPFile: textures lump of %d bytes cannot hold its texture count %d and as many offsets",
        entry.length, count);
  }
  return Status();
}

}  // namespace

// Checked in load order, so that the first fault reported is the one the
// copy would have met first.
Status CheckLumpDirectory(const BspHeader& header, const uint8_t* file, int32_t fileLength) {
  for (LumpIndex lump : kLoadOrder) {
    if (Status s = CheckLumpPlacement(DescribeLump(lump), header.lumps[lump], fileLength); !s.ok()) return s;
  }
  return CheckTextureCount(header.lumps[LUMP_TEXTURES], file);
}
