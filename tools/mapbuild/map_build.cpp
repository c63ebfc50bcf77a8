#include "map_build.h"

#include "bsp/bsp_lumps.h"
#include "cell_grid.h"
#include "entity_lump.h"
#include "face_builder.h"
#include "texture_lump.h"
#include "tree_builder.h"

namespace {

struct Limit {
  const char* what;
  size_t count;
  size_t most;
};

size_t CapacityOf(LumpIndex lump) { return static_cast<size_t>(DescribeLump(lump).capacity); }

// The limits of the tables that read the file, and of the 16-bit indexes
// that the records use to refer to one another.
bool CheckLimits(const MapTables& tables, std::string& error) {
  const Limit limits[] = {
      {"planes", tables.planes.size(), CapacityOf(LUMP_PLANES)},
      {"nodes", tables.nodes.size(), CapacityOf(LUMP_NODES)},
      {"leafs", tables.leafs.size(), CapacityOf(LUMP_LEAFS)},
      {"faces", tables.faces.size(), CapacityOf(LUMP_FACES)},
      {"vertexes", tables.vertexes.size(), 65535},  // edges hold 16-bit vertex indexes
      {"edges", tables.edges.size(), CapacityOf(LUMP_EDGES)},
      {"surfedges", tables.surfEdges.size(), CapacityOf(LUMP_SURFEDGES)},
      {"mark surfaces", tables.markSurfaces.size(), 65535},  // leafs hold 16-bit first indexes
      {"texinfos", tables.texInfos.size(), CapacityOf(LUMP_TEXINFO)},
      {"bytes of entity text", tables.entityText.size() + 1, CapacityOf(LUMP_ENTITIES)},
  };
  for (const Limit& limit : limits) {
    if (limit.count > limit.most) {
      error = "map too large: " + std::to_string(limit.count) + " " + limit.what + " (at most " +
              std::to_string(limit.most) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

bool BuildMap(const Scene& scene, MapTables& tables, std::string& error) {
  tables = MapTables{};
  CellGrid grid;
  BuildCellGrid(scene, grid);
  FaceBuilder faces{tables, {}, {}, {}, {}, {}};
  StartFaceBuilder(faces);
  BuildTree(grid, faces);
  if (tables.nodes.empty()) {
    error = "the boxes fill the whole world box: there is no open space";
    return false;
  }

  BspModel world{};
  for (int axis = 0; axis < 3; ++axis) {
    world.mins[axis] = static_cast<float>(scene.worldMin[axis]);
    world.maxs[axis] = static_cast<float>(scene.worldMax[axis]);
  }
  world.headNodes[0] = 0;
  world.visLeafCount = static_cast<int32_t>(tables.leafs.size()) - 1;  // every leaf but the solid one
  world.firstFace = 0;
  world.numFaces = static_cast<int32_t>(tables.faces.size());
  tables.models.push_back(world);

  tables.textures = BuildTextureLump();
  tables.entityText = BuildEntityText(scene);
  return CheckLimits(tables, error);
}
