/*
 * Copies each table of a built map into the matching lump of a fresh BspData, then passes it to
 * SaveBSPFile, whose status becomes the result.
 */
#include "bsp_writer.h"

#include <cstring>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_lumps.h"

namespace {

// Copies records into the lump's table and sets its count.
template <typename Record>
void Store(BspData& bsp, LumpIndex index, const Record* records, size_t count) {
  const LumpDescription& lump = DescribeLump(index);
  static_assert(std::is_trivially_copyable_v<Record>);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes; the
  // count below is still set, to 0.
  if (count > 0) std::memcpy(LumpTable(bsp, lump), records, count * sizeof(Record));
  // Counted in the lump's own records: the bytes copied over recordSize, so 3 records of 20 bytes
  // in a lump of 20-byte records give 3.
  bsp.*lump.count = static_cast<int32_t>(count * sizeof(Record) / lump.recordSize);
}

template <typename Record>
void Store(BspData& bsp, LumpIndex index, const std::vector<Record>& records) {
  Store(bsp, index, records.data(), records.size());
}

}  // namespace

Status WriteBspFile(const MapTables& tables, const std::string& path, Disk& disk) {
  BspDataPtr bsp = NewBspData();
  Store(*bsp, LUMP_PLANES, tables.planes);
  Store(*bsp, LUMP_VERTEXES, tables.vertexes);
  Store(*bsp, LUMP_NODES, tables.nodes);
  Store(*bsp, LUMP_TEXINFO, tables.texInfos);
  Store(*bsp, LUMP_FACES, tables.faces);
  Store(*bsp, LUMP_LEAFS, tables.leafs);
  Store(*bsp, LUMP_MARKSURFACES, tables.markSurfaces);
  Store(*bsp, LUMP_EDGES, tables.edges);
  Store(*bsp, LUMP_SURFEDGES, tables.surfEdges);
  Store(*bsp, LUMP_MODELS, tables.models);
  Store(*bsp, LUMP_TEXTURES, tables.textures);
  // The entity text with its zero byte, which the zeroed table provides.
  Store(*bsp, LUMP_ENTITIES, tables.entityText.c_str(), tables.entityText.size() + 1);
  return SaveBSPFile(*bsp, path, disk);
}
