// lumo-mapbuild SCENE OUT.bsp: builds a BSP file of version 29 from a scene
// of boxes, point entities and brush entities (the language is described in
// scene_parser.h).

#include <cstdio>
#include <fstream>
#include <string>

#include "bsp_writer.h"
#include "common/disk.h"
#include "map_build.h"
#include "mapbuild_command.h"
#include "scene_parser.h"

namespace {

int CountLights(const Scene& scene) {
  int lights = 0;
  for (const SceneEntity& entity : scene.entities) {
    if (entity.pairs[0].value.compare(0, 5, "light") == 0) ++lights;
  }
  return lights;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A folder opens like a file and then fails to read, which must not pass
// for an empty scene.
bool ReadScene(const std::string& path, std::string& text) {
  std::ifstream input(path, std::ios::binary);
  char block[4096];
  while (input.read(block, sizeof block) || input.gcount() > 0) text.append(block, input.gcount());
  return input.eof() && !input.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenePath;
  std::string outPath;
  std::string error;
  switch (ParseMapbuildArguments(argc - 1, argv + 1, scenePath, outPath, error)) {
    case MapbuildCommand::SHOW_HELP:
      // A help that could not be written is a failure, which a script that
      // reads it must see.
      std::fputs(MAPBUILD_USAGE, stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case MapbuildCommand::USAGE_ERROR:
      std::fprintf(stderr, "lumo-mapbuild: %s\n", error.c_str());
      std::fputs(MAPBUILD_USAGE, stderr);
      return MAPBUILD_USAGE_STATUS;
    case MapbuildCommand::RUN:
      break;
  }

  std::string text;
  if (!ReadScene(scenePath, text)) {
    std::fprintf(stderr, "%s: cannot read the scene\n", scenePath.c_str());
    return 1;
  }

  Scene scene;
  MapTables tables;
  if (!ParseScene(text, scenePath, scene, error)) {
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
  std::string summary =
      Counted(tables.faces.size(), "face", "faces") + ", " + Counted(tables.nodes.size(), "node", "nodes") + ", " +
      Counted(tables.leafs.size(), "leaf", "leafs") + ", " + Counted(CountLights(scene), "light", "lights");
  // Only when there are any, so the line of a scene without them stays as it was.
  if (!scene.brushModels.empty()) summary += ", " + Counted(scene.brushModels.size(), "brush model", "brush models");
  std::printf("%s: %s\n", outPath.c_str(), summary.c_str());
  return 0;
}
