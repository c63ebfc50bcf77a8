#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_lumps.h"
#include "bsp/replacement_file.h"
#include "common/byte_order.h"
#include "common/fatal_error.h"
#include "common/files.h"

namespace {

// The save's output: the directory being filled in and where the next lump
// starts. Set only while SaveBSPFile runs.
FILE* savingStream = nullptr;
BspHeader savingHeader;
int32_t savingPosition = 0;

void AppendLump(int lump, const void* source, int32_t length) {
  savingHeader.lumps[lump].fileOffset = LongFromLittleEndian(savingPosition);
  savingHeader.lumps[lump].length = LongFromLittleEndian(length);
  WriteBlock(savingStream, source, length);
  // Padding is written as zero bytes rather than whatever the table holds
  // beyond the lump, so the file depends on nothing but the lump itself.
  static const uint8_t kZeros[3] = {0, 0, 0};
  int32_t padding = (4 - length % 4) % 4;
  WriteBlock(savingStream, kZeros, padding);
  savingPosition += length + padding;
}

// Counts are set by the load and by the lighting; one that has run past its
// table would make the save read beyond it.
void CheckSaveLength(int lump, int32_t length) {
  const LumpShape& shape = ShapeOfLump(lump);
  if (length < 0 || length > shape.capacityBytes) {
    FatalError("SaveBSPFile: %s table holds %d bytes, outside 0 to %d", shape.name, length, shape.capacityBytes);
  }
}

struct SavedLump {
  int lump;
  const void* source;
  int32_t length;
};

}  // namespace

void SaveBSPFile(const char* path) {
  // Lumps in the order they are written; every one starts at a multiple of 4.
  const SavedLump lumps[LUMP_COUNT] = {
      {LUMP_PLANES, bspData.planes, bspData.planeCount * static_cast<int32_t>(sizeof(BspPlane))},
      {LUMP_LEAFS, bspData.leafs, bspData.leafCount * static_cast<int32_t>(sizeof(BspLeaf))},
      {LUMP_VERTEXES, bspData.vertexes, bspData.vertexCount * static_cast<int32_t>(sizeof(BspVertex))},
      {LUMP_NODES, bspData.nodes, bspData.nodeCount * static_cast<int32_t>(sizeof(BspNode))},
      {LUMP_TEXINFO, bspData.texInfos, bspData.texInfoCount * static_cast<int32_t>(sizeof(BspTexInfo))},
      {LUMP_FACES, bspData.faces, bspData.faceCount * static_cast<int32_t>(sizeof(BspFace))},
      {LUMP_CLIPNODES, bspData.clipNodes, bspData.clipNodeCount * static_cast<int32_t>(sizeof(BspClipNode))},
      {LUMP_MARKSURFACES, bspData.markSurfaces, bspData.markSurfaceCount * static_cast<int32_t>(sizeof(uint16_t))},
      {LUMP_SURFEDGES, bspData.surfEdges, bspData.surfEdgeCount * static_cast<int32_t>(sizeof(int32_t))},
      {LUMP_EDGES, bspData.edges, bspData.edgeCount * static_cast<int32_t>(sizeof(BspEdge))},
      {LUMP_MODELS, bspData.models, bspData.modelCount * static_cast<int32_t>(sizeof(BspModel))},
      {LUMP_LIGHTING, bspData.lightData, bspData.lightDataSize},
      {LUMP_VISIBILITY, bspData.visData, bspData.visDataSize},
      {LUMP_ENTITIES, bspData.entityText, bspData.entityTextSize},
      {LUMP_TEXTURES, bspData.textureData, bspData.textureDataSize},
  };
  for (const SavedLump& saved : lumps) CheckSaveLength(saved.lump, saved.length);

  std::memset(&savingHeader, 0, sizeof savingHeader);
  ConvertBSPByteOrder(1);
  savingHeader.version = LongFromLittleEndian(BSP_VERSION);

  ReplacementFile replacement;
  OpenReplacement(replacement, path);
  savingStream = replacement.stream;
  savingPosition = 0;

  // The first header only holds the place of the final one.
  WriteBlock(savingStream, &savingHeader, sizeof savingHeader);
  savingPosition = sizeof savingHeader;
  for (const SavedLump& saved : lumps) AppendLump(saved.lump, saved.source, saved.length);
  if (std::fseek(savingStream, 0, SEEK_SET) != 0) FatalError("File read failure");
  WriteBlock(savingStream, &savingHeader, sizeof savingHeader);
  savingStream = nullptr;

  CommitReplacement(replacement);
}
