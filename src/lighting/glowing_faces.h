#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"

// The faces that glow: every face whose texture a surface light names. Such
// a face is itself as bright as its templates' light, in their styles,
// whatever else reaches it; its emitters light the others.
struct GlowingFaces {
  // For each face of the map, the surface light of its texture, or -1;
  // empty when no surface light glows on any face.
  std::vector<int32_t> lightOfFace;

  // The index of the face's surface light, or -1.
  int32_t LightOf(int32_t face) const {
    return lightOfFace.empty() ? -1 : lightOfFace[static_cast<size_t>(face)];
  }
};

// Finds the surface light of each face of bsp: textures[k] is the texture of
// surface light k, matched without regard to case.
GlowingFaces FindGlowingFaces(const BspData& bsp, const std::vector<std::string>& textures);
