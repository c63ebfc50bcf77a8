#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "lighting/light_colour.h"

// The faces that glow: every face whose texture a surface light names. Such
// a face is itself as bright as its light, in the light's style, whatever
// else reaches it; its emitters light the others.
struct GlowingFaces {
  // For each face of the map, the group of surface lights that name its
  // texture, or -1; empty when no surface light glows on any face.
  std::vector<int32_t> groupOfFace;
  // Each group: indexes into the map's surface lights, in their order.
  std::vector<std::vector<int32_t>> groups;

  // The surface lights that name the face's texture; null for none.
  const std::vector<int32_t>* LightsOf(int32_t face) const {
    if (groupOfFace.empty()) return nullptr;
    const int32_t group = groupOfFace[static_cast<size_t>(face)];
    return group < 0 ? nullptr : &groups[static_cast<size_t>(group)];
  }
};

// Groups the faces of bsp by the surface light textures that name theirs,
// without regard to case: textures[k] is surface light k's.
GlowingFaces FindGlowingFaces(const BspData& bsp, const std::vector<std::string>& textures);
