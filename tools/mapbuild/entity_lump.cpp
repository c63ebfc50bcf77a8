/*
 * Turns the scene's key and value pairs into text, one braced block at a time, appended to a
 * single string.
 */
#include "entity_lump.h"

namespace {

void AppendEntity(std::string& text, const std::vector<ScenePair>& pairs) {
  text += "{\n";
  for (const ScenePair& pair : pairs) text += "\"" + pair.key + "\" \"" + pair.value + "\"\n";
  text += "}\n";
}

}  // namespace

std::string BuildEntityText(const Scene& scene) {
  std::string text;
  // Put ahead of worldPairs, so a scene without any pairs still gives a worldspawn block.
  std::vector<ScenePair> world{{"classname", "worldspawn"}};
  world.insert(world.end(), scene.worldPairs.begin(), scene.worldPairs.end());
  AppendEntity(text, world);
  for (const SceneEntity& entity : scene.entities) AppendEntity(text, entity.pairs);
  return text;
}
