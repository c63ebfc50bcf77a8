/*
 * Maps each face to the first surface light whose texture name matches its own. Without textures
 * the table stays empty, which LightOf reads as -1 for every face.
 */
#include "lighting/glowing_faces.h"

#include "bsp/texture_names.h"

GlowingFaces FindGlowingFaces(const BspData& bsp, const std::vector<std::string>& textures) {
  GlowingFaces glowing;
  if (textures.empty()) return glowing;
  glowing.lightOfFace.assign(static_cast<size_t>(bsp.faceCount > 0 ? bsp.faceCount : 0), -1);
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    TextureName name;
    // A face without a readable texture name keeps its -1.
    if (!TextureNameOf(bsp, bsp.faces[f].texInfo, name)) continue;
    for (size_t k = 0; k < textures.size(); ++k) {
      if (SameTextureName(name.text, textures[k].c_str())) {
        glowing.lightOfFace[static_cast<size_t>(f)] = static_cast<int32_t>(k);
        break;
      }
    }
  }
  return glowing;
}
