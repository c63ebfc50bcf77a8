#include "bsp_writer.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The records are written as they lie in memory, which is the file's order
// only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "the BSP writer assumes a little-endian host");

struct LumpSource {
  int index;
  const void* data;
  size_t length;
};

template <typename Record>
LumpSource Lump(int index, const std::vector<Record>& records) {
  return {index, records.data(), records.size() * sizeof(Record)};
}

}  // namespace

bool WriteBspFile(const MapTables& tables, const std::string& path, std::string& error) {
  const std::string entities = tables.entityText + std::string(1, '\0');
  // The order in which lumo writes its maps back.
  const LumpSource lumps[] = {
      Lump(LUMP_PLANES, tables.planes),
      Lump(LUMP_LEAFS, tables.leafs),
      Lump(LUMP_VERTEXES, tables.vertexes),
      Lump(LUMP_NODES, tables.nodes),
      Lump(LUMP_TEXINFO, tables.texInfos),
      Lump(LUMP_FACES, tables.faces),
      {LUMP_CLIPNODES, nullptr, 0},
      Lump(LUMP_MARKSURFACES, tables.markSurfaces),
      Lump(LUMP_SURFEDGES, tables.surfEdges),
      Lump(LUMP_EDGES, tables.edges),
      Lump(LUMP_MODELS, tables.models),
      {LUMP_LIGHTING, nullptr, 0},
      {LUMP_VISIBILITY, nullptr, 0},
      {LUMP_ENTITIES, entities.data(), entities.size()},
      Lump(LUMP_TEXTURES, tables.textures),
  };

  BspHeader header{};
  header.version = BSP_VERSION;
  std::vector<uint8_t> body;
  for (const LumpSource& lump : lumps) {
    header.lumps[lump.index].fileOffset = static_cast<int32_t>(sizeof header + body.size());
    header.lumps[lump.index].length = static_cast<int32_t>(lump.length);
    const uint8_t* bytes = static_cast<const uint8_t*>(lump.data);
    if (lump.length > 0) body.insert(body.end(), bytes, bytes + lump.length);
    body.resize((body.size() + 3) & ~static_cast<size_t>(3), 0);
  }

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot open " + path + " for writing: " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                 (body.empty() || std::fwrite(body.data(), body.size(), 1, file) == 1);
  int writeErrno = errno;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}
