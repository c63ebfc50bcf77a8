#pragma once

#include <array>
#include <string>
#include <vector>

// A scene as the builder reads it: an enclosing world box, solid and sky
// boxes inside it, point entities and brush entities. Everything outside the
// world box is solid.

struct ScenePair {
  std::string key;
  std::string value;
};

// The textures every map has, at these indexes of Scene::textures.
constexpr int kWallTexture = 0;
constexpr int kSpecialTexture = 1;

struct SceneBox {
  int min[3];
  int max[3];
  bool special;  // its faces get texinfo flag bit 0 (no light data), like sky or water
  bool sky;      // its leafs are sky; its faces are special
  int texture;   // index in Scene::textures of the faces toward open space
  int line;
};

struct SceneEntity {
  std::vector<ScenePair> pairs;  // in the order they are written, classname first
  double origin[3];              // point entities only
  int model;                     // 0 for a point entity; k for the brush entity of model *k
  int line;
};

struct Scene {
  bool hasWorld = false;
  int worldLine = 0;
  int worldMin[3] = {0, 0, 0};
  int worldMax[3] = {0, 0, 0};
  std::vector<ScenePair> worldPairs;  // extra worldspawn keys
  std::vector<SceneBox> boxes;        // the world's
  std::vector<SceneEntity> entities;  // point and brush entities in scene order
  std::vector<std::vector<SceneBox>> brushModels;  // model k's boxes at k - 1
  // Where model k stands, at k - 1: its entity's "origin" when that is three
  // whole numbers (its boxes are then given around the origin), else 0 0 0.
  std::vector<std::array<int, 3>> brushOrigins;
  std::vector<std::string> textures{"wall", "special"};  // in order of first use after these two
};
