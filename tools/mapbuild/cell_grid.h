#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_format.h"
#include "scene.h"

// The scene cut into axis-aligned cells along every box and world coordinate.
// One extra layer of cells on each side stands for the solid space outside
// the world box, so the tree closes the world off on all six sides.

// What fills a cell: its leaf contents and the look of its faces toward open
// space. Kind 0 is open space.
struct CellKind {
  int32_t contents;  // CONTENTS_EMPTY, CONTENTS_SOLID or CONTENTS_SKY
  int texture;       // index in Scene::textures; -1 for a kind that has no faces
  bool special;      // its faces carry texinfo flag bit 0
};

struct CellGrid {
  // coordinates[a] has cellCount[a] + 1 entries; cell i of axis a spans
  // coordinates[a][i] to coordinates[a][i + 1]. The first and last entries
  // lie outside the world box and only bound the outer layer.
  std::vector<int> coordinates[3];
  int cellCount[3];
  std::vector<CellKind> kinds;       // kinds[0] is open space
  std::vector<uint16_t> materials;   // index in kinds, x fastest, then y, then z
  std::vector<int32_t> closedPrefix;  // inclusive 3-D prefix counts of cells that are not open, one larger on each axis
  std::vector<int32_t> skyPrefix;     // the same for sky cells
  int worldMin[3];
  int worldMax[3];
};

// The world's grid: its boxes in scene order, later boxes winning.
void BuildCellGrid(const Scene& scene, CellGrid& grid);

// The grid of brush model k (1 and up): the model's boxes are solid; the rest
// is open to the model's tree, but only where the world is open do the boxes
// get faces.
void BuildBrushCellGrid(const Scene& scene, int model, CellGrid& grid);

// The scene's world as model k (1 and up) sees it from where its boxes are
// given: moved back by where the model stands.
Scene WorldSeenByModel(const Scene& scene, int model);

inline int CellIndex(const CellGrid& grid, int x, int y, int z) {
  return (z * grid.cellCount[1] + y) * grid.cellCount[0] + x;
}

inline const CellKind& KindAt(const CellGrid& grid, const int cell[3]) {
  return grid.kinds[grid.materials[CellIndex(grid, cell[0], cell[1], cell[2])]];
}

// Number of cells that are not open, or of sky cells, in the cells lo to hi
// (hi exclusive) on each axis.
int32_t ClosedCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]);
int32_t SkyCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]);
