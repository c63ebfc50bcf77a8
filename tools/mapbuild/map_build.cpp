#include "map_build.h"

#include <algorithm>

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
      {"models", tables.models.size(), CapacityOf(LUMP_MODELS)},
      {"bytes of textures", tables.textures.size(), CapacityOf(LUMP_TEXTURES)},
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

// Brush model k: its boxes, clipped to the world box where the model
// stands, with a tree of their own that the world's tree (node 0) does not
// reach, so they cast no shadow in it.
void AddBrushModel(const Scene& scene, int model, FaceBuilder& faces) {
  MapTables& tables = faces.tables;
  const Scene world = WorldSeenByModel(scene, model);
  CellGrid grid;
  BuildBrushCellGrid(scene, model, grid);
  BspModel record{};
  record.firstFace = static_cast<int32_t>(tables.faces.size());
  // The grid always holds the boxes and space around them, so the root is a node.
  record.headNodes[0] = BuildTree(grid, faces);
  record.numFaces = static_cast<int32_t>(tables.faces.size()) - record.firstFace;
  for (int axis = 0; axis < 3; ++axis) {
    record.mins[axis] = static_cast<float>(world.worldMax[axis]);
    record.maxs[axis] = static_cast<float>(world.worldMin[axis]);
    for (const SceneBox& box : scene.brushModels[model - 1]) {
      const int low = std::max(box.min[axis], world.worldMin[axis]);
      const int high = std::min(box.max[axis], world.worldMax[axis]);
      record.mins[axis] = std::min(record.mins[axis], static_cast<float>(low));
      record.maxs[axis] = std::max(record.maxs[axis], static_cast<float>(high));
    }
  }
  tables.models.push_back(record);
}

}  // namespace

bool BuildMap(const Scene& scene, MapTables& tables, std::string& error) {
  tables = MapTables{};
  // Checked first: the grids number the kinds of cell in 16 bits, and there
  // are at most three for each texture.
  tables.textures = BuildTextureLump(scene.textures);
  if (!CheckLimits(tables, error)) return false;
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
  world.visLeafCount = static_cast<int32_t>(tables.leafs.size()) - 1;  // every leaf of the world but the solid one
  world.firstFace = 0;
  world.numFaces = static_cast<int32_t>(tables.faces.size());
  tables.models.push_back(world);
  for (int model = 1; model <= static_cast<int>(scene.brushModels.size()); ++model) {
    AddBrushModel(scene, model, faces);
  }

  tables.entityText = BuildEntityText(scene);
  return CheckLimits(tables, error);
}
