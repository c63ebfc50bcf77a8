#pragma once

#include <cstdint>
#include <memory>

#include "bsp/bsp_format.h"

// A map in memory: one table per lump, each with its count. Record lumps
// count records; byte lumps (entities, textures, visibility, lighting) count
// bytes. The capacities are the format's limits, so the whole set is about
// 12 MB; only the pages a map uses become resident.
struct BspData {
  int32_t modelCount;
  BspModel models[MAX_MAP_MODELS];

  int32_t vertexCount;
  BspVertex vertexes[MAX_MAP_VERTS];

  int32_t visDataSize;
  uint8_t visData[MAX_MAP_VISIBILITY];

  int32_t nodeCount;
  BspNode nodes[MAX_MAP_NODES];

  int32_t texInfoCount;
  BspTexInfo texInfos[MAX_MAP_TEXINFO];

  int32_t faceCount;
  BspFace faces[MAX_MAP_FACES];

  int32_t lightDataSize;
  uint8_t lightData[MAX_MAP_LIGHTING];

  int32_t clipNodeCount;
  BspClipNode clipNodes[MAX_MAP_CLIPNODES];

  int32_t leafCount;
  BspLeaf leafs[MAX_MAP_LEAFS];

  int32_t planeCount;
  BspPlane planes[MAX_MAP_PLANES];

  int32_t markSurfaceCount;
  uint16_t markSurfaces[MAX_MAP_MARKSURFACES];

  int32_t surfEdgeCount;
  int32_t surfEdges[MAX_MAP_SURFEDGES];

  int32_t edgeCount;
  BspEdge edges[MAX_MAP_EDGES];

  int32_t textureDataSize;
  alignas(4) uint8_t textureData[MAX_MAP_MIPTEX];

  int32_t entityTextSize;
  char entityText[MAX_MAP_ENTSTRING];
};

struct BspDataDeleter {
  void operator()(BspData* data) const;
};
using BspDataPtr = std::unique_ptr<BspData, BspDataDeleter>;

// A new set of tables, every count 0 and every byte zero. The memory is
// mapped fresh from the system, which hands it over zeroed page by page as
// it is first touched: untouched tables cost nothing, and no 12 MB are
// cleared by hand, however many maps a process loads. Throws std::bad_alloc
// when there is no memory for it.
BspDataPtr NewBspData();
