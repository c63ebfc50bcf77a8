#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "bsp/bsp_byte_order.h"
#include "bsp/bsp_extension_directory.h"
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
  std::vector<uint8_t> extensionDirectory;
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

// Padding is written as zero bytes rather than whatever the table holds
// beyond the lump, so the file depends on nothing but the lump itself.
const uint8_t kZeros[3] = {0, 0, 0};

size_t PaddingAfter(int64_t length) { return static_cast<size_t>((4 - length % 4) % 4); }

// A lump of the extension directory as it is written.
struct ExtensionPiece {
  const std::string* name;
  const std::vector<uint8_t>* bytes;
};

std::vector<ExtensionPiece> ExtensionPiecesOf(const BspData& bsp) {
  static const std::string kColourLight = kColourLightLumpName;
  std::vector<ExtensionPiece> lumps;
  if (!bsp.colourLightBytes().empty()) lumps.push_back({&kColourLight, &bsp.colourLightBytes()});
  for (const BspExtensionLump& lump : bsp.extensionLumps()) lumps.push_back({&lump.name, &lump.bytes});
  return lumps;
}

Status CheckExtensionLumps(const BspData& bsp, const std::vector<ExtensionPiece>& lumps) {
  const std::vector<uint8_t>& colour = bsp.colourLightBytes();
  if (!colour.empty() && colour.size() != 3 * bsp.lightBytes().size()) {
    return Status::Error("SaveBSPFile: the colour light holds %zu bytes, not three for each of the %zu of the "
                         "lighting",
                         colour.size(), bsp.lightBytes().size());
  }
  for (const ExtensionPiece& lump : lumps) {
    // Its name and the zero byte that ends it fill at most the name's bytes.
    if (lump.name->size() >= static_cast<size_t>(kExtensionNameBytes) || lump.name->find('\0') != std::string::npos) {
      return Status::Error("SaveBSPFile: the extension lump \"%s\" has a name longer than %d bytes",
                           ShownExtensionName(*lump.name).c_str(), kExtensionNameBytes - 1);
    }
  }
  return Status();
}

void PutWord(std::vector<uint8_t>& bytes, int32_t word) {
  const int32_t inFileOrder = LongFromLittleEndian(word);
  const uint8_t* at = reinterpret_cast<const uint8_t*>(&inFileOrder);
  bytes.insert(bytes.end(), at, at + sizeof inFileOrder);
}

// The directory at the end of the lumps, then its lumps, each at a multiple
// of 4. Offsets are checked against the limit of the file as a whole.
void AddExtensionDirectory(const std::vector<ExtensionPiece>& lumps, BspFilePieces* file) {
  std::vector<uint8_t>& directory = file->extensionDirectory;
  directory.assign(kExtensionDirectoryMagic, kExtensionDirectoryMagic + 4);
  PutWord(directory, static_cast<int32_t>(lumps.size()));
  int64_t at = static_cast<int64_t>(file->size) + kExtensionDirectoryHeadBytes +
               int64_t{kExtensionEntryBytes} * static_cast<int64_t>(lumps.size());
  for (const ExtensionPiece& lump : lumps) {
    const size_t nameAt = directory.size();
    directory.resize(nameAt + kExtensionNameBytes, 0);
    std::memcpy(directory.data() + nameAt, lump.name->data(), lump.name->size());
    PutWord(directory, static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)));
    PutWord(directory, static_cast<int32_t>(lump.bytes->size()));
    at += static_cast<int64_t>(lump.bytes->size() + PaddingAfter(static_cast<int64_t>(lump.bytes->size())));
  }
  file->Add(directory.data(), directory.size());
  for (const ExtensionPiece& lump : lumps) {
    file->Add(lump.bytes->data(), lump.bytes->size());
    file->Add(kZeros, PaddingAfter(static_cast<int64_t>(lump.bytes->size())));
  }
}

Status LayOutBSPFile(const BspData& bsp, BspFilePieces* file) {
  for (LumpIndex index : kSaveOrder) {
    if (Status s = CheckSaveLength(bsp, DescribeLump(index)); !s.ok()) return s;
  }
  const std::vector<ExtensionPiece> extensions = ExtensionPiecesOf(bsp);
  if (Status s = CheckExtensionLumps(bsp, extensions); !s.ok()) return s;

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
    file->Add(kZeros, PaddingAfter(length));
  }
  if (!extensions.empty()) {
    // Readers look for the directory right at the end of the last lump, some
    // after rounding it up to 4: the last lump takes its padding, so that
    // both find it.
    LumpEntry& last = file->header.lumps[kSaveOrder[LUMP_COUNT - 1]];
    const int32_t length = LongFromLittleEndian(last.length);
    last.length = LongFromLittleEndian(length + static_cast<int32_t>(PaddingAfter(length)));
    AddExtensionDirectory(extensions, file);
  }
  if (file->size > static_cast<size_t>(INT32_MAX)) {
    return Status::Error("SaveBSPFile: the map would take %zu bytes, more than the %d that the file's offsets reach",
                         file->size, INT32_MAX);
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
