/*
 * Reversing bytes undoes itself, so one walk over a lump's fixed-size records serves both
 * directions. Only the textures lump needs the direction, to know when its count is readable.
 */
#include "bsp/bsp_byte_order.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

void SwapWord(uint8_t* word) { std::reverse(word, word + 4); }

void SwapTextureHead(uint8_t* bytes, int64_t length, ByteOrder direction) {
  if (length < 4) return;
  int32_t count;
  std::memcpy(&count, bytes, sizeof count);
  SwapWord(bytes);
  if (direction == ByteOrder::kFileToHost) std::memcpy(&count, bytes, sizeof count);
  // The load refuses a count that overruns the lump; this bound keeps a table
  // filled some other way from being converted past its end.
  int64_t wordsAfterCount = length / 4 - 1;
  // With 12 bytes, two words follow the count, so a count of 5 becomes 2.
  if (count > wordsAfterCount) count = static_cast<int32_t>(wordsAfterCount);
  for (int32_t i = 1; i <= count; ++i) SwapWord(bytes + 4 * static_cast<int64_t>(i));
}

}  // namespace

void SwapLumpFields(uint8_t* bytes, int64_t length, const LumpDescription& lump, ByteOrder direction) {
  if (lump.index == LUMP_TEXTURES) {
    SwapTextureHead(bytes, length, direction);
    return;
  }
  // Records of single bytes have no order to change, and a size of zero must not reach the
  // division.
  if (lump.recordSize <= 1) return;
  const int64_t records = length / lump.recordSize;
  for (int64_t r = 0; r < records; ++r) {
    uint8_t* field = bytes + r * lump.recordSize;
    // Each digit is a field's width in bytes: "442" reverses at offsets 0, 4 and 8.
    for (const char* width = lump.fieldWidths; *width; ++width) {
      int size = *width - '0';
      std::reverse(field, field + size);
      field += size;
    }
  }
}

void ConvertLumpByteOrder(uint8_t* bytes, int64_t length, const LumpDescription& lump, ByteOrder direction) {
  if constexpr (std::endian::native == std::endian::little) return;
  SwapLumpFields(bytes, length, lump, direction);
}
