#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bsp/bsp_data.h"
#include "bsp/bsp_directory_check.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_index_check.h"
#include "common/byte_order.h"
#include "common/fatal_error.h"
#include "common/files.h"

namespace {

struct BufferFree {
  void operator()(uint8_t* buffer) const { std::free(buffer); }
};

// The file being loaded and its directory in host order; set only while
// LoadBSPFile runs.
const uint8_t* loadingFile = nullptr;
const BspHeader* loadingHeader = nullptr;

// Clears the pointers above on every way out, a fatal error included.
struct LoadingScope {
  LoadingScope(const uint8_t* file, const BspHeader* header) {
    loadingFile = file;
    loadingHeader = header;
  }
  ~LoadingScope() {
    loadingFile = nullptr;
    loadingHeader = nullptr;
  }
};

int32_t ReadLumpRecords(int lump, void* table, int32_t recordSize) {
  const LumpEntry& entry = loadingHeader->lumps[lump];
  if (entry.length % recordSize != 0) FatalError("LoadBSPFile: odd lump size");
  std::memcpy(table, loadingFile + entry.fileOffset, static_cast<size_t>(entry.length));
  return entry.length / recordSize;
}

int32_t ReadLumpBytes(int lump, void* table) {
  const LumpEntry& entry = loadingHeader->lumps[lump];
  std::memcpy(table, loadingFile + entry.fileOffset, static_cast<size_t>(entry.length));
  return entry.length;
}

}  // namespace

// The checks run in this order, all before the first byte reaches a table:
//   1. the file holds at least the 124-byte header;
//   2. the version is 29;
//   3. for every lump in load order: offset and length not negative, the lump
//      inside the file, the lump no larger than its table; then the textures
//      count and its offsets inside the textures lump;
//   4. while the record lumps are copied, in load order: a length that is a
//      whole number of records.
// After the byte-order pass, every index that the lighting follows is checked
// (CheckFollowedIndexes), so a damaged map ends with a message, not a crash.
void LoadBSPFile(const char* path) {
  void* rawBuffer = nullptr;
  int32_t fileLength = ReadWholeFile(path, &rawBuffer);
  std::unique_ptr<uint8_t, BufferFree> file(static_cast<uint8_t*>(rawBuffer));

  if (fileLength < static_cast<int32_t>(sizeof(BspHeader))) {
    FatalError("LoadBSPFile: %s holds %d bytes, fewer than the %d of the header", path, fileLength,
               static_cast<int>(sizeof(BspHeader)));
  }
  BspHeader header;
  std::memcpy(&header, file.get(), sizeof header);
  header.version = LongFromLittleEndian(header.version);
  for (LumpEntry& entry : header.lumps) {
    entry.fileOffset = LongFromLittleEndian(entry.fileOffset);
    entry.length = LongFromLittleEndian(entry.length);
  }
  if (header.version != BSP_VERSION) FatalError("%s is version %i, not %i", path, header.version, BSP_VERSION);

  CheckLumpDirectory(header, file.get(), fileLength);

  {
    LoadingScope scope(file.get(), &header);
    bspData.modelCount = ReadLumpRecords(LUMP_MODELS, bspData.models, sizeof(BspModel));
    bspData.vertexCount = ReadLumpRecords(LUMP_VERTEXES, bspData.vertexes, sizeof(BspVertex));
    bspData.planeCount = ReadLumpRecords(LUMP_PLANES, bspData.planes, sizeof(BspPlane));
    bspData.leafCount = ReadLumpRecords(LUMP_LEAFS, bspData.leafs, sizeof(BspLeaf));
    bspData.nodeCount = ReadLumpRecords(LUMP_NODES, bspData.nodes, sizeof(BspNode));
    bspData.texInfoCount = ReadLumpRecords(LUMP_TEXINFO, bspData.texInfos, sizeof(BspTexInfo));
    bspData.clipNodeCount = ReadLumpRecords(LUMP_CLIPNODES, bspData.clipNodes, sizeof(BspClipNode));
    bspData.faceCount = ReadLumpRecords(LUMP_FACES, bspData.faces, sizeof(BspFace));
    bspData.markSurfaceCount = ReadLumpRecords(LUMP_MARKSURFACES, bspData.markSurfaces, sizeof(uint16_t));
    bspData.surfEdgeCount = ReadLumpRecords(LUMP_SURFEDGES, bspData.surfEdges, sizeof(int32_t));
    bspData.edgeCount = ReadLumpRecords(LUMP_EDGES, bspData.edges, sizeof(BspEdge));

    bspData.textureDataSize = ReadLumpBytes(LUMP_TEXTURES, bspData.textureData);
    bspData.visDataSize = ReadLumpBytes(LUMP_VISIBILITY, bspData.visData);
    bspData.lightDataSize = ReadLumpBytes(LUMP_LIGHTING, bspData.lightData);
    bspData.entityTextSize = ReadLumpBytes(LUMP_ENTITIES, bspData.entityText);
  }
  file.reset();

  ConvertBSPByteOrder(0);
  CheckFollowedIndexes();
}
