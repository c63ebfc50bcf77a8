#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bsp/bsp_byte_order.h"
#include "bsp/bsp_directory_check.h"
#include "bsp/bsp_extension_directory.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_index_check.h"
#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"

// The checks run in this order, all before the first byte reaches a table:
//   1. the file holds at least the 124-byte header;
//   2. the version is 29;
//   3. for every lump in load order: offset and length not negative, the lump
//      inside the file, the lump no larger than its table; then the textures
//      count and its offsets inside the textures lump;
//   4. the extension directory after the lumps, when there is one, and each
//      of its lumps (FindExtensionDirectory);
//   5. while the lumps are copied, in load order: a length that is a whole
//      number of records.
// After the byte-order pass, every index that the lighting follows is checked
// (CheckFollowedIndexes), so a damaged map ends with a message, not a crash.
Status ReadBSPFile(const uint8_t* file, int32_t fileLength, const std::string& path, BspData& bsp) {
  if (fileLength < static_cast<int32_t>(sizeof(BspHeader))) {
    return Status::Error("LoadBSPFile: %s holds %d bytes, fewer than the %d of the header", path.c_str(),
                         fileLength, static_cast<int>(sizeof(BspHeader)));
  }
  BspHeader header;
  std::memcpy(&header, file, sizeof header);
  header.version = LongFromLittleEndian(header.version);
  for (LumpEntry& entry : header.lumps) {
    entry.fileOffset = LongFromLittleEndian(entry.fileOffset);
    entry.length = LongFromLittleEndian(entry.length);
  }
  if (header.version != BSP_VERSION) {
    return Status::Error("%s is version %i, not %i", path.c_str(), header.version, BSP_VERSION);
  }

  if (Status s = CheckLumpDirectory(header, file, fileLength); !s.ok()) return s;
  ExtensionDirectory extensions;
  if (Status s = FindExtensionDirectory(header, file, fileLength, &extensions); !s.ok()) return s;

  for (LumpIndex index : kLoadOrder) {
    const LumpDescription& lump = DescribeLump(index);
    const LumpEntry& entry = header.lumps[index];
    if (entry.length % lump.recordSize != 0) return Status::Error("LoadBSPFile: odd lump size");
    SetLumpCount(bsp, lump, entry.length / lump.recordSize);
    if (entry.length > 0) std::memcpy(LumpTable(bsp, lump), file + entry.fileOffset, static_cast<size_t>(entry.length));
  }
  KeepExtensionLumps(extensions, file, bsp);
  for (LumpIndex index : kLoadOrder) {
    const LumpDescription& lump = DescribeLump(index);
    ConvertLumpByteOrder(LumpTable(bsp, lump), LumpLength(bsp, lump), lump, ByteOrder::kFileToHost);
  }
  return CheckFollowedIndexes(bsp);
}

int64_t LargestMapFileBytes() {
  int64_t bytes = sizeof(BspHeader);
  for (LumpIndex index : kLoadOrder) bytes += (int64_t{DescribeLump(index).capacityBytes()} + 3) / 4 * 4;
  // Every offset into the file is a signed 32-bit number.
  return std::min<int64_t>(bytes, INT32_MAX);
}

namespace {

// Whether bytes begin like the text of a map: "{" or "//" after white space.
bool BeginsLikeTextMap(const uint8_t* bytes, size_t size) {
  size_t at = 0;
  while (at < size && (bytes[at] == ' ' || (bytes[at] >= '\t' && bytes[at] <= '\r'))) ++at;
  if (at < size && bytes[at] == '{') return true;
  return at + 1 < size && bytes[at] == '/' && bytes[at + 1] == '/';
}

}  // namespace

Status LoadBSPFile(const std::string& path, Disk& disk, BspData& bsp, bool* textMap) {
  if (textMap) *textMap = false;
  FileBytes file;
  if (Status s = disk.ReadFile(path, LargestMapFileBytes(), &file); !s.ok()) return s;
  Status status = ReadBSPFile(file.data(), static_cast<int32_t>(file.size()), path, bsp);
  if (!status.ok() && textMap) *textMap = BeginsLikeTextMap(file.data(), file.size());
  return status;
}
