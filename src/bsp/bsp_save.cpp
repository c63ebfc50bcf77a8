#include <cstdint>
#include <cstring>

#include "bsp/bsp_byte_order.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"

namespace {

// Counts are set by the load and by the lighting; one that has run past its
// table would make the save read beyond it.
Status CheckSaveLength(const BspData& bsp, const LumpDescription& lump) {
  int64_t length = LumpLength(bsp, lump);
  if (length < 0 || length > lump.capacityBytes()) {
    return Status::Error("SaveBSPFile: %s table holds %lld bytes, outside 0 to %d", lump.name,
                         static_cast<long long>(length), lump.capacityBytes());
  }
  return Status();
}

}  // namespace

Status BSPFileBytes(const BspData& bsp, std::vector<uint8_t>* file) {
  for (LumpIndex index : kSaveOrder) {
    if (Status s = CheckSaveLength(bsp, DescribeLump(index)); !s.ok()) return s;
  }

  BspHeader header{};
  header.version = LongFromLittleEndian(BSP_VERSION);
  file->assign(sizeof header, 0);
  for (LumpIndex index : kSaveOrder) {
    const LumpDescription& lump = DescribeLump(index);
    const int32_t length = static_cast<int32_t>(LumpLength(bsp, lump));
    const int32_t position = static_cast<int32_t>(file->size());
    header.lumps[index].fileOffset = LongFromLittleEndian(position);
    header.lumps[index].length = LongFromLittleEndian(length);
    const uint8_t* table = LumpTable(bsp, lump);
    file->insert(file->end(), table, table + length);
    ConvertLumpByteOrder(file->data() + position, length, lump, ByteOrder::kHostToFile);
    // Padding is written as zero bytes rather than whatever the table holds
    // beyond the lump, so the file depends on nothing but the lump itself.
    file->resize(file->size() + (4 - length % 4) % 4, 0);
  }
  std::memcpy(file->data(), &header, sizeof header);
  return Status();
}

Status SaveBSPFile(const BspData& bsp, const std::string& path, Disk& disk) {
  std::vector<uint8_t> file;
  if (Status s = BSPFileBytes(bsp, &file); !s.ok()) return s;
  return disk.ReplaceFile(path, file);
}
