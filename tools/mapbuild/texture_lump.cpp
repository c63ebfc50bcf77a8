#include "texture_lump.h"

#include <cstring>

namespace {

constexpr int kTextureSize = 16;
constexpr int kHeaderSize = 40;

struct TextureKind {
  const char* name;
  uint8_t colour;  // a palette index
};

constexpr TextureKind kTextures[] = {{"wall", 15}, {"special", 244}};

void AppendWord(std::vector<uint8_t>& bytes, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

void AppendTexture(std::vector<uint8_t>& bytes, const TextureKind& kind) {
  char name[16] = {};
  std::strncpy(name, kind.name, sizeof name - 1);
  bytes.insert(bytes.end(), name, name + sizeof name);
  AppendWord(bytes, kTextureSize);
  AppendWord(bytes, kTextureSize);
  int32_t offset = kHeaderSize;
  for (int level = 0; level < 4; ++level) {
    AppendWord(bytes, offset);
    int side = kTextureSize >> level;
    offset += side * side;
  }
  bytes.insert(bytes.end(), static_cast<size_t>(offset - kHeaderSize), kind.colour);
}

}  // namespace

std::vector<uint8_t> BuildTextureLump() {
  constexpr int count = static_cast<int>(sizeof kTextures / sizeof kTextures[0]);
  std::vector<uint8_t> bytes;
  AppendWord(bytes, count);
  std::vector<uint8_t> body;
  for (const TextureKind& kind : kTextures) {
    AppendWord(bytes, 4 + 4 * count + static_cast<int32_t>(body.size()));
    AppendTexture(body, kind);
  }
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}
