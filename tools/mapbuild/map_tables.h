#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_format.h"

// The lumps of the map being built, in the file's record layout.
struct MapTables {
  std::vector<BspPlane> planes;
  std::vector<BspVertex> vertexes;
  std::vector<BspNode> nodes;
  std::vector<BspTexInfo> texInfos;
  std::vector<BspFace> faces;
  std::vector<BspLeaf> leafs;
  std::vector<uint16_t> markSurfaces;
  std::vector<BspEdge> edges;
  std::vector<int32_t> surfEdges;
  std::vector<BspModel> models;
  std::vector<uint8_t> textures;
  std::string entityText;  // without its terminating zero byte
};
