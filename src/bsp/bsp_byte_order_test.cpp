#include "bsp/bsp_byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_lumps.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two records of size bytes numbered 0, 1, 2, ...
Bytes NumberedRecords(int32_t size) {
  Bytes bytes(2 * static_cast<size_t>(size));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

Bytes Swapped(Bytes bytes, LumpIndex lump, ByteOrder direction) {
  SwapLumpFields(bytes.data(), static_cast<int64_t>(bytes.size()), DescribeLump(lump), direction);
  return bytes;
}

TEST(BspByteOrderTest, SwapsEveryFieldOfEveryRecord) {
  struct Case {
    LumpIndex lump;
    // Where each byte of a record comes from.
    std::vector<uint8_t> record;
  };
  const Case cases[] = {
      // Four floats and a type, each of 4 bytes.
      {LUMP_PLANES, {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16}},
      // Plane, side, first edge, edge count, texinfo, four style bytes, light offset.
      {LUMP_FACES, {1, 0, 3, 2, 7, 6, 5, 4, 9, 8, 11, 10, 12, 13, 14, 15, 19, 18, 17, 16}},
      // Byte lumps have no fields.
      {LUMP_LIGHTING, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DescribeLump(c.lump).name);
    const int32_t size = static_cast<int32_t>(c.record.size());
    Bytes original = NumberedRecords(size);
    Bytes expected;
    for (int32_t record = 0; record < 2; ++record) {
      for (uint8_t from : c.record) expected.push_back(static_cast<uint8_t>(from + record * size));
    }
    Bytes toHost = Swapped(original, c.lump, ByteOrder::kFileToHost);
    EXPECT_EQ(toHost, expected);
    EXPECT_EQ(Swapped(toHost, c.lump, ByteOrder::kHostToFile), original);
  }
}

Bytes WordBytes(int32_t value, bool reversed) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  if (reversed) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// The textures lump as the host holds it: words in host order, then bytes.
// In the file's order its first reversedWords words are reversed.
Bytes TexturesLump(const std::vector<int32_t>& words, const std::string& tail, size_t reversedWords) {
  Bytes bytes;
  for (size_t i = 0; i < words.size(); ++i) {
    Bytes word = WordBytes(words[i], i < reversedWords);
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Only the head of the textures lump has fields: its count N and N offsets.
// The count must be taken in host order both ways, so a count read on the
// wrong side of its own swap shows as offsets or texture bytes swapped.
TEST(BspByteOrderTest, SwapsTheCountAndThatManyTextureOffsets) {
  struct Case {
    const char* name;
    std::vector<int32_t> words;
    std::string tail;
    size_t swappedWords;
  };
  const Case cases[] = {
      {"two textures", {2, 0x11223344, 0x55667788, 0x0a0b0c0d}, "wall", 3},
      {"count past the end of the lump", {1000, 0x11223344, 0x55667788}, "ab", 3},
      {"negative count", {-1, 0x11223344}, "", 1},
      {"no textures", {0, 0x11223344}, "", 1},
      {"lump shorter than a word", {}, "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes host = TexturesLump(c.words, c.tail, 0);
    Bytes file = TexturesLump(c.words, c.tail, c.swappedWords);
    EXPECT_EQ(Swapped(host, LUMP_TEXTURES, ByteOrder::kHostToFile), file);
    EXPECT_EQ(Swapped(file, LUMP_TEXTURES, ByteOrder::kFileToHost), host);
  }
}

TEST(BspByteOrderTest, ConversionLeavesEveryLumpAsItIsOnALittleEndianHost) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "the host is not little-endian";
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    const LumpDescription& description = DescribeLump(lump);
    SCOPED_TRACE(description.name);
    Bytes original = NumberedRecords(description.recordSize * 4);
    if (lump == LUMP_TEXTURES) {
      const int32_t oneTexture = 1;  // so that an offset would be swapped too
      std::memcpy(original.data(), &oneTexture, sizeof oneTexture);
    }
    for (ByteOrder direction : {ByteOrder::kFileToHost, ByteOrder::kHostToFile}) {
      Bytes bytes = original;
      ConvertLumpByteOrder(bytes.data(), static_cast<int64_t>(bytes.size()), description, direction);
      EXPECT_EQ(bytes, original);
    }
  }
}

}  // namespace
