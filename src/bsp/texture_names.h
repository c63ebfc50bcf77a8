#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"

// A texture's name as the textures lump holds it: at most 16 characters,
// ending at the first zero byte.
struct TextureName {
  char text[17];
};

// The name of the texture that texinfo texInfo draws. False when the texinfo
// names no texture the lump holds: an index beyond the lump's count, an
// offset of -1 (a texture left out of the map) or one whose 16 bytes of name
// do not fit inside the lump. Reads the lump's head in host order.
bool TextureNameOf(const BspData& bsp, int32_t texInfo, TextureName& name);

// Equal without regard to case, in ASCII.
bool SameTextureName(const char* a, const char* b);
