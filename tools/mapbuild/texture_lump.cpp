/*
 * Packs texture names into one block of bytes: a count and an offset table, then equal-sized
 * records whose pixels are one flat colour. Records gather in a separate body, whose size before
 * each append gives that record's offset.
 */
#include "texture_lump.h"

#include <cstring>

#include "scene.h"

namespace {

constexpr int kTextureSize = 16;
constexpr int kHeaderSize = 40;

// Palette indexes. Nothing reads the pixels; they only make a valid texture.
constexpr uint8_t kSolidColour = 15;
constexpr uint8_t kSpecialColour = 244;

void AppendWord(std::vector<uint8_t>& bytes, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

void AppendTexture(std::vector<uint8_t>& bytes, const std::string& textureName, uint8_t colour) {
  char name[16] = {};
  std::strncpy(name, textureName.c_str(), sizeof name - 1);
  bytes.insert(bytes.end(), name, name + sizeof name);
  AppendWord(bytes, kTextureSize);
  AppendWord(bytes, kTextureSize);
  int32_t offset = kHeaderSize;
  for (int level = 0; level < 4; ++level) {
    AppendWord(bytes, offset);
    int side = kTextureSize >> level;
    offset += side * side;
  }
  // The loop has moved offset past all four levels, 256 + 64 + 16 + 4 = 340 bytes, so one fill
  // writes them.
  bytes.insert(bytes.end(), static_cast<size_t>(offset - kHeaderSize), colour);
}

}  // namespace

std::vector<uint8_t> BuildTextureLump(const std::vector<std::string>& names) {
  const int count = static_cast<int>(names.size());
  std::vector<uint8_t> bytes;
  AppendWord(bytes, count);
  std::vector<uint8_t> body;
  for (int i = 0; i < count; ++i) {
    const bool looksSpecial = i == kSpecialTexture || names[i].compare(0, 3, "sky") == 0;
    // Offsets count from the lump's start: with two names the table ends at 12, and the 380-byte
    // records begin at 12 and 392.
    AppendWord(bytes, 4 + 4 * count + static_cast<int32_t>(body.size()));
    AppendTexture(body, names[i], looksSpecial ? kSpecialColour : kSolidColour);
  }
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}
