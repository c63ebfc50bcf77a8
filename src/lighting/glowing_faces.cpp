#include "lighting/glowing_faces.h"

#include "bsp/texture_names.h"

GlowingFaces FindGlowingFaces(const BspData& bsp, const std::vector<std::string>& textures) {
  GlowingFaces glowing;
  if (textures.empty()) return glowing;
  // The group of each light: the first light of the same texture's.
  std::vector<int32_t> groupOfLight(textures.size(), -1);
  for (size_t k = 0; k < textures.size(); ++k) {
    for (size_t j = 0; j < k && groupOfLight[k] < 0; ++j) {
      if (SameTextureName(textures[j].c_str(), textures[k].c_str())) groupOfLight[k] = groupOfLight[j];
    }
    if (groupOfLight[k] < 0) {
      groupOfLight[k] = static_cast<int32_t>(glowing.groups.size());
      glowing.groups.emplace_back();
    }
    glowing.groups[static_cast<size_t>(groupOfLight[k])].push_back(static_cast<int32_t>(k));
  }
  glowing.groupOfFace.assign(static_cast<size_t>(bsp.faceCount > 0 ? bsp.faceCount : 0), -1);
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    TextureName name;
    if (!TextureNameOf(bsp, bsp.faces[f].texInfo, name)) continue;
    for (size_t k = 0; k < textures.size(); ++k) {
      if (SameTextureName(name.text, textures[k].c_str())) {
        glowing.groupOfFace[static_cast<size_t>(f)] = groupOfLight[k];
        break;
      }
    }
  }
  return glowing;
}
