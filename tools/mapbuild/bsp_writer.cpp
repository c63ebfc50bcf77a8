#include "bsp_writer.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/fatal_error.h"

namespace {

struct SaveFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowSaveFailed(const char* message) { throw SaveFailed(message); }

// Copies one table into bspData and returns its count.
template <typename Record>
int32_t Fill(Record* table, const std::vector<Record>& records) {
  if (!records.empty()) std::memcpy(table, records.data(), records.size() * sizeof(Record));
  return static_cast<int32_t>(records.size());
}

}  // namespace

bool WriteBspFile(const MapTables& tables, const std::string& path, std::string& error) {
  // The builder writes its maps exactly as lumo writes them back: through
  // lumo's own tables and saver. Sizes were checked against the tables'
  // capacities before.
  std::memset(&bspData, 0, sizeof bspData);
  bspData.planeCount = Fill(bspData.planes, tables.planes);
  bspData.vertexCount = Fill(bspData.vertexes, tables.vertexes);
  bspData.nodeCount = Fill(bspData.nodes, tables.nodes);
  bspData.texInfoCount = Fill(bspData.texInfos, tables.texInfos);
  bspData.faceCount = Fill(bspData.faces, tables.faces);
  bspData.leafCount = Fill(bspData.leafs, tables.leafs);
  bspData.markSurfaceCount = Fill(bspData.markSurfaces, tables.markSurfaces);
  bspData.edgeCount = Fill(bspData.edges, tables.edges);
  bspData.surfEdgeCount = Fill(bspData.surfEdges, tables.surfEdges);
  bspData.modelCount = Fill(bspData.models, tables.models);
  bspData.textureDataSize = Fill(bspData.textureData, tables.textures);
  std::memcpy(bspData.entityText, tables.entityText.data(), tables.entityText.size());
  bspData.entityTextSize = static_cast<int32_t>(tables.entityText.size()) + 1;  // with its zero byte

  // The saver ends a failed run through FatalError; here it becomes a message.
  void (*previous)(const char*) = fatalErrorTrap;
  fatalErrorTrap = ThrowSaveFailed;
  bool saved = true;
  try {
    SaveBSPFile(path.c_str());
  } catch (const SaveFailed& failed) {
    error = failed.what();
    saved = false;
  }
  fatalErrorTrap = previous;
  return saved;
}
