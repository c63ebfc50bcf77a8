#pragma once

#include <cstdint>
#include <vector>

#include "scene.h"

// The scene cut into axis-aligned cells along every box and world coordinate.
// One extra layer of cells on each side stands for the solid space outside
// the world box, so the tree closes the world off on all six sides.

enum CellMaterial : uint8_t {
  CELL_EMPTY = 0,
  CELL_SOLID = 1,
  CELL_SPECIAL = 2,  // solid, and its faces carry texinfo flag bit 0
};

struct CellGrid {
  // coordinates[a] has cellCount[a] + 1 entries; cell i of axis a spans
  // coordinates[a][i] to coordinates[a][i + 1]. The first and last entries
  // lie outside the world box and only bound the outer layer.
  std::vector<int> coordinates[3];
  int cellCount[3];
  std::vector<uint8_t> materials;  // CellMaterial, x fastest, then y, then z
  std::vector<int32_t> solidPrefix;  // inclusive 3-D prefix counts of solid cells, one larger on each axis
  int worldMin[3];
  int worldMax[3];
};

void BuildCellGrid(const Scene& scene, CellGrid& grid);

inline int CellIndex(const CellGrid& grid, int x, int y, int z) {
  return (z * grid.cellCount[1] + y) * grid.cellCount[0] + x;
}

inline bool CellIsSolid(const CellGrid& grid, const int cell[3]) {
  return grid.materials[CellIndex(grid, cell[0], cell[1], cell[2])] != CELL_EMPTY;
}

// Number of solid cells in the cells lo to hi (hi exclusive) on each axis.
int32_t SolidCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]);
