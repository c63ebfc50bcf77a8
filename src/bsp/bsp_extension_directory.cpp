/*
 * Locates the directory behind the fifteen lumps, checks it against the rest of the file, and
 * copies its lumps into the tables. FindExtensionDirectory looks for the magic, has the entries
 * read and bounded, then gathers every claimed stretch of bytes for one overlap check. It copies
 * no lump data, so a refused file leaves the tables alone. KeepExtensionLumps does the copying
 * without bounds checks of its own, so it needs a directory that passed the search on the same
 * file bytes.
 */
#include "bsp/bsp_extension_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "bsp/bsp_lumps.h"
#include "common/byte_order.h"

namespace {

// Copied out because a directory may start at any byte, so the word may be unaligned. The caller
// makes sure that four bytes lie at that place.
int32_t WordAt(const uint8_t* file, int64_t at) {
  int32_t word;
  std::memcpy(&word, file + at, sizeof word);
  return LongFromLittleEndian(word);
}

// 125 to 128 give 128; a multiple of 4 stays as it is.
int64_t RoundedUpToFour(int64_t at) { return (at + 3) & ~int64_t{3}; }

// The length test comes first so that the compare never reads past the file. Four bytes are
// compared, not the array's size, which counts its ending zero.
bool DirectoryStartsAt(const uint8_t* file, int32_t fileLength, int64_t at) {
  return at + 4 <= fileLength && std::memcmp(file + at, kExtensionDirectoryMagic, 4) == 0;
}

}  // namespace

std::string ShownExtensionName(const std::string& name) {
  std::string shown;
  // Unsigned, because a negative char would be widened by %02x to eight digits: byte 0x9e must
  // show as \x9e.
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return shown;
}

namespace {

std::string Shown(const std::string& name) { return ShownExtensionName(name); }

// A stretch of the file that one thing claims.
struct Claim {
  int64_t start;
  // One past the last byte, so claims that merely touch do not overlap.
  int64_t end;
  std::string what;  // as a message names it
  bool extension;    // the directory or one of its lumps
};

// Two claims may share bytes only when both belong to the fifteen lumps,
// which lumo has always read as they are.
Status CheckNoOverlap(std::vector<Claim> claims) {
  std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.start < b.start; });
  // The claim that reaches furthest is kept, not the previous one: after 0 to 100 and 10 to 20, a
  // claim at 50 is clear of the second but still inside the first.
  const Claim* furthest = nullptr;           // of every claim so far
  const Claim* furthestExtension = nullptr;  // of the directory's claims so far
  for (const Claim& claim : claims) {
    // A claim of the directory is held against everything before it, one of the fifteen lumps or
    // the header only against the directory's.
    const Claim* other = claim.extension ? furthest : furthestExtension;
    if (other && claim.start < other->end) {
      return Status::Error("LoadBSPFile: %s (bytes %lld to %lld) overlaps %s (bytes %lld to %lld)",
                           other->what.c_str(), static_cast<long long>(other->start),
                           static_cast<long long>(other->end), claim.what.c_str(),
                           static_cast<long long>(claim.start), static_cast<long long>(claim.end));
    }
    if (!furthest || claim.end > furthest->end) furthest = &claim;
    if (claim.extension && (!furthestExtension || claim.end > furthestExtension->end)) furthestExtension = &claim;
  }
  return Status();
}

// Appends entries as they pass, so after an error directory may hold those read before the bad
// one.
Status ReadEntries(const uint8_t* file, int32_t fileLength, int64_t at, ExtensionDirectory* directory) {
  const int64_t room = fileLength - at - kExtensionDirectoryHeadBytes;
  if (room < 0) {
    return Status::Error("LoadBSPFile: the extension directory at byte %lld is cut off before its lump count",
                         static_cast<long long>(at));
  }
  const int32_t count = WordAt(file, at + 4);
  // Dividing the room bounds the count without multiplying it: 63 bytes of room hold one entry of
  // 32. A count of 0 is allowed.
  if (count < 0 || count > room / kExtensionEntryBytes) {
    return Status::Error("LoadBSPFile: the extension directory at byte %lld counts %d lumps, which the %lld "
                         "bytes after it cannot hold",
                         static_cast<long long>(at), count, static_cast<long long>(room));
  }
  std::set<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = file + at + kExtensionDirectoryHeadBytes + int64_t{i} * kExtensionEntryBytes;
    // The string below is read up to its first zero byte, which must therefore lie inside the name
    // field.
    const void* zero = std::memchr(entry, 0, kExtensionNameBytes);
    if (!zero) {
      return Status::Error("LoadBSPFile: extension lump %d has a name of %d bytes without its ending zero byte", i,
                           kExtensionNameBytes);
    }
    ExtensionEntry lump{std::string(reinterpret_cast<const char*>(entry)),
                        WordAt(entry, kExtensionNameBytes), WordAt(entry, kExtensionNameBytes + 4)};
    // Summed in 64 bits, since two large 32-bit values would overflow.
    const int64_t end = int64_t{lump.fileOffset} + lump.length;
    if (lump.fileOffset < 0 || lump.length < 0 || end > fileLength) {
      return Status::Error("LoadBSPFile: extension lump \"%s\" at offset %d with length %d lies outside the file "
                           "of %d bytes",
                           Shown(lump.name).c_str(), lump.fileOffset, lump.length, fileLength);
    }
    if (!names.insert(lump.name).second) {
      return Status::Error("LoadBSPFile: the extension directory holds two lumps named \"%s\"",
                           Shown(lump.name).c_str());
    }
    directory->lumps.push_back(std::move(lump));
  }
  return Status();
}

}  // namespace

Status FindExtensionDirectory(const BspHeader& header, const uint8_t* file, int32_t fileLength,
                              ExtensionDirectory* directory) {
  *directory = ExtensionDirectory{};
  std::vector<Claim> claims = {{0, static_cast<int64_t>(sizeof(BspHeader)), "the header", false}};
  int64_t lastEnd = sizeof(BspHeader);
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    const LumpEntry& entry = header.lumps[lump];
    const int64_t end = int64_t{entry.fileOffset} + entry.length;
    lastEnd = std::max(lastEnd, end);
    // An empty lump claims no bytes, so its offset may point into other data, but it still counts
    // towards lastEnd.
    if (entry.length > 0) {
      claims.push_back({entry.fileOffset, end, std::string("the ") + DescribeLump(lump).name + " lump", false});
    }
  }

  int64_t at = lastEnd;
  // The exact end is tried first: with lastEnd 127 the magic is sought at 127, then at 128. The
  // second place is only a candidate until the test below.
  if (!DirectoryStartsAt(file, fileLength, at)) at = RoundedUpToFour(lastEnd);
  int64_t end = lastEnd;
  if (DirectoryStartsAt(file, fileLength, at)) {
    if (Status s = ReadEntries(file, fileLength, at, directory); !s.ok()) return s;
    const int64_t directoryEnd =
        at + kExtensionDirectoryHeadBytes + int64_t{kExtensionEntryBytes} * static_cast<int64_t>(directory->lumps.size());
    claims.push_back({at, directoryEnd, "the extension directory", true});
    end = directoryEnd;
    for (const ExtensionEntry& lump : directory->lumps) {
      const int64_t lumpEnd = int64_t{lump.fileOffset} + lump.length;
      end = std::max(end, lumpEnd);
      if (lump.length > 0) claims.push_back({lump.fileOffset, lumpEnd, "extension lump \"" + Shown(lump.name) + "\"", true});
      // Compared in 64 bits, because three times a large lighting lump passes 32 bits.
      if (lump.name == kColourLightLumpName &&
          int64_t{lump.length} != 3 * int64_t{header.lumps[LUMP_LIGHTING].length}) {
        return Status::Error("LoadBSPFile: the colour light (RGBLIGHTING) holds %d bytes, which does not fit the "
                             "%d bytes of the lighting lump: it must hold three for each, %lld",
                             lump.length, header.lumps[LUMP_LIGHTING].length,
                             3 * static_cast<long long>(header.lumps[LUMP_LIGHTING].length));
      }
    }
    if (Status s = CheckNoOverlap(std::move(claims)); !s.ok()) return s;
  }

  // Zero bytes that pad the last lump to a multiple of 4 are no data.
  const int64_t padded = std::min<int64_t>(RoundedUpToFour(end), fileLength);
  // With end at 127 one byte may be padding. If it is not zero, counting starts at 127 itself, so
  // that byte is included.
  const bool zeroPadding = std::all_of(file + end, file + padded, [](uint8_t b) { return b == 0; });
  directory->trailingBytes = fileLength - (zeroPadding ? padded : end);
  return Status();
}

// Replaces whatever lumps and colour bsp held before. An RGBLIGHTING lump of length 0 still sets
// loadedColourLight, although the colour data stays empty.
void KeepExtensionLumps(const ExtensionDirectory& directory, const uint8_t* file, BspData& bsp) {
  bsp.extensionLumps().clear();
  bsp.colourLightBytes().clear();
  bsp.growing->loadedColourLight = false;
  for (const ExtensionEntry& lump : directory.lumps) {
    const uint8_t* start = file + lump.fileOffset;
    if (lump.name == kColourLightLumpName) {
      bsp.colourLightBytes().assign(start, start + lump.length);
      bsp.growing->loadedColourLight = true;
    } else {
      bsp.extensionLumps().push_back({lump.name, std::vector<uint8_t>(start, start + lump.length)});
    }
  }
  bsp.growing->droppedTrailingBytes = directory.trailingBytes;
}
