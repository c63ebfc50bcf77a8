#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_format.h"

// A lump of the file's extension directory that lumo does not write itself,
// carried from the load to the save as it was found.
struct BspExtensionLump {
  std::string name;  // at most 23 characters
  std::vector<uint8_t> bytes;
};

// The parts of a map that grow as they are filled. They live off the mapped
// tables because growing moves them: a pointer into them holds only until
// the next change of their size.
struct BspGrowingParts {
  // The lighting lump: one grey byte per luxel.
  std::vector<uint8_t> lightData;
  // Three bytes (red, green, blue) for each byte of lightData, in the same
  // order: the colour of grey byte i is at 3 x i. Empty when the map has no
  // colour light; the save writes it as RGBLIGHTING exactly when it is not.
  std::vector<uint8_t> colourLightData;
  // The other lumps of the extension directory, in the file's order.
  std::vector<BspExtensionLump> extensionLumps;
  // What the load found that the save will not write back: the map's own
  // colour light (replaced or dropped by the run) and the bytes after the
  // last lump that were no directory.
  bool loadedColourLight = false;
  int64_t droppedTrailingBytes = 0;
};

// A map in memory: one table per lump, each with its count. Record lumps
// count records; byte lumps (entities, textures, visibility) count bytes.
// The capacities are the format's limits, so the whole set is about 11 MB;
// only the pages a map uses become resident. The light data, which may grow
// to the format's limit of 2^31 - 1 bytes, is in the growing parts.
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

  // Owned with the tables: made by NewBspData and freed by its deleter.
  BspGrowingParts* growing;

  std::vector<uint8_t>& lightBytes() { return growing->lightData; }
  const std::vector<uint8_t>& lightBytes() const { return growing->lightData; }
  std::vector<uint8_t>& colourLightBytes() { return growing->colourLightData; }
  const std::vector<uint8_t>& colourLightBytes() const { return growing->colourLightData; }
  std::vector<BspExtensionLump>& extensionLumps() { return growing->extensionLumps; }
  const std::vector<BspExtensionLump>& extensionLumps() const { return growing->extensionLumps; }

  // The grey light data as the lighting lump: its bytes (valid until its
  // size changes) and their count, which never passes MAX_MAP_LIGHTING.
  uint8_t* lightData() { return growing->lightData.data(); }
  const uint8_t* lightData() const { return growing->lightData.data(); }
  int32_t lightDataSize() const { return static_cast<int32_t>(growing->lightData.size()); }
};

struct BspDataDeleter {
  void operator()(BspData* data) const;
};
using BspDataPtr = std::unique_ptr<BspData, BspDataDeleter>;

// A new set of tables, every count 0 and every byte zero, with empty
// growing parts. The tables are mapped fresh from the system, which hands
// them over zeroed page by page as they are first touched: untouched tables
// cost nothing, and no 11 MB are cleared by hand, however many maps a
// process loads. Throws std::bad_alloc when there is no memory for it.
BspDataPtr NewBspData();
