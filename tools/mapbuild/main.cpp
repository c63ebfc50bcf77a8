// lumo-mapbuild SCENE OUT.bsp: builds a BSP file of version 29 from a scene
// of boxes and point entities (the language is described in scene_parser.h).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bsp_writer.h"
#include "common/disk.h"
#include "map_build.h"
#include "scene_parser.h"

namespace {

int CountLights(const Scene& scene) {
  int lights = 0;
  for (const SceneEntity& entity : scene.entities) {
    if (entity.pairs[0].value.compare(0, 5, "light") == 0) ++lights;
  }
  return lights;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lumo-mapbuild SCENE OUT.bsp\n");
    return 1;
  }
  const std::string scenePath = argv[1];
  const std::string outPath = argv[2];

  std::ifstream input(scenePath, std::ios::binary);
  std::stringstream text;
  text << input.rdbuf();
  if (!input) {
    std::fprintf(stderr, "%s: cannot read the scene\n", scenePath.c_str());
    return 1;
  }

  Scene scene;
  MapTables tables;
  std::string error;
  if (!ParseScene(text.str(), scenePath, scene, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!BuildMap(scene, tables, error)) {
    std::fprintf(stderr, "%s: %s\n", scenePath.c_str(), error.c_str());
    return 1;
  }
  PosixDisk disk;
  if (Status written = WriteBspFile(tables, outPath, disk); !written.ok()) {
    std::fprintf(stderr, "%s\n", written.message().c_str());
    return 1;
  }
  std::printf("%s: %zu faces, %zu nodes, %zu leafs, %d lights\n", outPath.c_str(), tables.faces.size(),
              tables.nodes.size(), tables.leafs.size(), CountLights(scene));
  return 0;
}
