#include <bit>
#include <cstdint>

#include "bsp/bsp_byte_order.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"

namespace {

// The file as the pieces it is written in: the header, then each lump in
// save order and its padding. A lump is its table itself where the host's
// order is the file's, else a converted copy; nothing is copied otherwise.
struct BspFilePieces {
  BspHeader header{};
  std::vector<ByteSpan> pieces;
  std::vector<std::vector<uint8_t>> converted;
  size_t size = 0;

  void Add(const void* data, size_t length) {
    pieces.push_back(ByteSpan{data, length});
    size += length;
  }
};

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

Status LayOutBSPFile(const BspData& bsp, BspFilePieces* file) {
  for (LumpIndex index : kSaveOrder) {
    if (Status s = CheckSaveLength(bsp, DescribeLump(index)); !s.ok()) return s;
  }

  // Padding is written as zero bytes rather than whatever the table holds
  // beyond the lump, so the file depends on nothing but the lump itself.
  static const uint8_t kZeros[3] = {0, 0, 0};
  file->header.version = LongFromLittleEndian(BSP_VERSION);
  file->converted.reserve(LUMP_COUNT);
  file->Add(&file->header, sizeof file->header);
  for (LumpIndex index : kSaveOrder) {
    const LumpDescription& lump = DescribeLump(index);
    const int32_t length = static_cast<int32_t>(LumpLength(bsp, lump));
    file->header.lumps[index].fileOffset = LongFromLittleEndian(static_cast<int32_t>(file->size));
    file->header.lumps[index].length = LongFromLittleEndian(length);
    const uint8_t* table = LumpTable(bsp, lump);
    if constexpr (std::endian::native == std::endian::little) {
      file->Add(table, static_cast<size_t>(length));
    } else {
      std::vector<uint8_t>& copy = file->converted.emplace_back(table, table + length);
      ConvertLumpByteOrder(copy.data(), length, lump, ByteOrder::kHostToFile);
      file->Add(copy.data(), static_cast<size_t>(length));
    }
    file->Add(kZeros, static_cast<size_t>((4 - length % 4) % 4));
  }
  return Status();
}

}  // namespace

Status BSPFileBytes(const BspData& bsp, std::vector<uint8_t>* bytes) {
  BspFilePieces file;
  if (Status s = LayOutBSPFile(bsp, &file); !s.ok()) return s;
  bytes->clear();
  bytes->reserve(file.size);
  for (const ByteSpan& piece : file.pieces) {
    const uint8_t* data = static_cast<const uint8_t*>(piece.data);
    bytes->insert(bytes->end(), data, data + piece.size);
  }
  return Status();
}

Status SaveBSPFile(const BspData& bsp, const std::string& path, Disk& disk) {
  BspFilePieces file;
  if (Status s = LayOutBSPFile(bsp, &file); !s.ok()) return s;
  return disk.ReplaceFile(path, file.pieces);
}
