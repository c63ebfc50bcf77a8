#include "cell_grid.h"

#include <algorithm>

namespace {

// The outer layer's thickness only matters for bounds, which are clamped to
// the world box anyway.
constexpr int kOuterLayer = 16;

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

int CoordinateIndex(const std::vector<int>& coordinates, int value) {
  return static_cast<int>(std::lower_bound(coordinates.begin(), coordinates.end(), value) - coordinates.begin());
}

void CollectCoordinates(const Scene& scene, CellGrid& grid) {
  for (int axis = 0; axis < 3; ++axis) {
    int low = scene.worldMin[axis];
    int high = scene.worldMax[axis];
    std::vector<int>& values = grid.coordinates[axis];
    values = {low - kOuterLayer, low, high, high + kOuterLayer};
    for (const SceneBox& box : scene.boxes) {
      values.push_back(Clamp(box.min[axis], low, high));
      values.push_back(Clamp(box.max[axis], low, high));
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    grid.cellCount[axis] = static_cast<int>(values.size()) - 1;
    grid.worldMin[axis] = low;
    grid.worldMax[axis] = high;
  }
}

void FillMaterials(const Scene& scene, CellGrid& grid) {
  const int nx = grid.cellCount[0], ny = grid.cellCount[1], nz = grid.cellCount[2];
  grid.materials.assign(static_cast<size_t>(nx) * ny * nz, CELL_SOLID);
  for (int z = 1; z < nz - 1; ++z) {
    for (int y = 1; y < ny - 1; ++y) {
      for (int x = 1; x < nx - 1; ++x) grid.materials[CellIndex(grid, x, y, z)] = CELL_EMPTY;
    }
  }
  // In scene order, so a later box overrides the material of an earlier one.
  for (const SceneBox& box : scene.boxes) {
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = CoordinateIndex(grid.coordinates[axis], Clamp(box.min[axis], grid.worldMin[axis], grid.worldMax[axis]));
      hi[axis] = CoordinateIndex(grid.coordinates[axis], Clamp(box.max[axis], grid.worldMin[axis], grid.worldMax[axis]));
    }
    uint8_t material = box.special ? CELL_SPECIAL : CELL_SOLID;
    for (int z = lo[2]; z < hi[2]; ++z) {
      for (int y = lo[1]; y < hi[1]; ++y) {
        for (int x = lo[0]; x < hi[0]; ++x) grid.materials[CellIndex(grid, x, y, z)] = material;
      }
    }
  }
}

void FillSolidPrefix(CellGrid& grid) {
  const int nx = grid.cellCount[0], ny = grid.cellCount[1], nz = grid.cellCount[2];
  const int px = nx + 1, py = ny + 1;
  grid.solidPrefix.assign(static_cast<size_t>(px) * py * (nz + 1), 0);
  auto at = [&](int x, int y, int z) -> int32_t& { return grid.solidPrefix[(static_cast<size_t>(z) * py + y) * px + x]; };
  for (int z = 1; z <= nz; ++z) {
    for (int y = 1; y <= ny; ++y) {
      for (int x = 1; x <= nx; ++x) {
        int32_t solid = grid.materials[CellIndex(grid, x - 1, y - 1, z - 1)] != CELL_EMPTY ? 1 : 0;
        at(x, y, z) = solid + at(x - 1, y, z) + at(x, y - 1, z) + at(x, y, z - 1) - at(x - 1, y - 1, z) -
                      at(x - 1, y, z - 1) - at(x, y - 1, z - 1) + at(x - 1, y - 1, z - 1);
      }
    }
  }
}

}  // namespace

void BuildCellGrid(const Scene& scene, CellGrid& grid) {
  CollectCoordinates(scene, grid);
  FillMaterials(scene, grid);
  FillSolidPrefix(grid);
}

int32_t SolidCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]) {
  const int px = grid.cellCount[0] + 1, py = grid.cellCount[1] + 1;
  auto at = [&](int x, int y, int z) { return grid.solidPrefix[(static_cast<size_t>(z) * py + y) * px + x]; };
  return at(hi[0], hi[1], hi[2]) - at(lo[0], hi[1], hi[2]) - at(hi[0], lo[1], hi[2]) - at(hi[0], hi[1], lo[2]) +
         at(lo[0], lo[1], hi[2]) + at(lo[0], hi[1], lo[2]) + at(hi[0], lo[1], lo[2]) - at(lo[0], lo[1], lo[2]);
}
