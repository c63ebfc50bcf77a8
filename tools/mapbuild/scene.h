#pragma once

#include <string>
#include <vector>

// A scene as the builder reads it: an enclosing world box, solid boxes inside
// it and point entities. Everything outside the world box is solid.

struct ScenePair {
  std::string key;
  std::string value;
};

struct SceneBox {
  int min[3];
  int max[3];
  bool special;  // its faces get texinfo flag bit 0 (no light data), like sky or water
  int line;
};

struct SceneEntity {
  std::vector<ScenePair> pairs;  // in the order they are written, classname first
  double origin[3];
  int line;
};

struct Scene {
  bool hasWorld = false;
  int worldLine = 0;
  int worldMin[3] = {0, 0, 0};
  int worldMax[3] = {0, 0, 0};
  std::vector<ScenePair> worldPairs;  // extra worldspawn keys
  std::vector<SceneBox> boxes;
  std::vector<SceneEntity> entities;
};
