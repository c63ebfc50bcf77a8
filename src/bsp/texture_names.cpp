/*
 * Finds a texture's name by going from texinfo to miptex index to byte offset to the 16 name
 * bytes, checking each step against its bound before reading on.
 */
#include "bsp/texture_names.h"

#include <cstring>

namespace {

constexpr int32_t kNameBytes = 16;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool TextureNameOf(const BspData& bsp, int32_t texInfo, TextureName& name) {
  name.text[0] = 0;
  if (texInfo < 0 || texInfo >= bsp.texInfoCount) return false;
  const int32_t miptex = bsp.texInfos[texInfo].miptex;
  const int64_t size = bsp.textureDataSize;
  if (size < 4) return false;
  int32_t count;
  std::memcpy(&count, bsp.textureData, sizeof count);
  // Offsets follow the 4-byte count, so entry 2 ends at byte 4 + 4 * 3 = 16, which the lump must
  // reach.
  if (miptex < 0 || miptex >= count || 4 + 4 * (int64_t{miptex} + 1) > size) return false;
  int32_t offset;
  std::memcpy(&offset, bsp.textureData + 4 + 4 * int64_t{miptex}, sizeof offset);
  if (offset < 0 || int64_t{offset} + kNameBytes > size) return false;
  std::memcpy(name.text, bsp.textureData + offset, kNameBytes);
  name.text[kNameBytes] = 0;
  return true;
}

bool SameTextureName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (Folded(*a) != Folded(*b)) return false;
    // Both characters are zero here, since they just compared equal.
    if (*a == 0) return true;
  }
}
