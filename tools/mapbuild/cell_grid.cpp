/*
 * Cuts a scene into cells of uneven size, gives each cell an index into a table of kinds, and
 * answers how many cells of a block are closed or sky without visiting them. Both builders take
 * the same path: collect the coordinates, which fix the cell counts, paint the materials, then sum
 * them into the prefix tables. The order matters: painting looks box corners up among the
 * coordinates, and the sums are a snapshot, so a cell painted after them would not be counted.
 */
#include "cell_grid.h"

#include <algorithm>
#include <array>

namespace {

// The outer layer's thickness only matters for bounds, which are clamped to
// the world box anyway.
constexpr int kOuterLayer = 16;

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Exact only for a value that is in the list; any other gives the next higher entry. PaintBox
// clamps corners just as CollectCoordinates did, so its lookups always hit.
int CoordinateIndex(const std::vector<int>& coordinates, int value) {
  return static_cast<int>(std::lower_bound(coordinates.begin(), coordinates.end(), value) - coordinates.begin());
}

bool SameKind(const CellKind& a, const CellKind& b) {
  return a.contents == b.contents && a.texture == b.texture && a.special == b.special;
}

// Returns the first match, so an equal kind appended later by hand is never found here.
uint16_t KindIndex(CellGrid& grid, const CellKind& kind) {
  for (size_t i = 0; i < grid.kinds.size(); ++i) {
    if (SameKind(grid.kinds[i], kind)) return static_cast<uint16_t>(i);
  }
  grid.kinds.push_back(kind);
  return static_cast<uint16_t>(grid.kinds.size() - 1);
}

CellKind KindOf(const SceneBox& box) {
  return {box.sky ? CONTENTS_SKY : CONTENTS_SOLID, box.texture, box.special};
}

// A world from 0 to 128 with a box from 32 to 200 gives -16, 0, 32, 128, 144, hence four cells.
// Clamping keeps boxes from cutting the outer layer.
void CollectCoordinates(const Scene& scene, const std::vector<SceneBox>* brushBoxes, CellGrid& grid) {
  for (int axis = 0; axis < 3; ++axis) {
    int low = scene.worldMin[axis];
    int high = scene.worldMax[axis];
    std::vector<int>& values = grid.coordinates[axis];
    values = {low - kOuterLayer, low, high, high + kOuterLayer};
    auto add = [&](const std::vector<SceneBox>& boxes) {
      for (const SceneBox& box : boxes) {
        values.push_back(Clamp(box.min[axis], low, high));
        values.push_back(Clamp(box.max[axis], low, high));
      }
    };
    add(scene.boxes);
    if (brushBoxes) add(*brushBoxes);
    std::sort(values.begin(), values.end());
    // Boxes that share a side would otherwise leave cells of zero width.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    grid.cellCount[axis] = static_cast<int>(values.size()) - 1;
    grid.worldMin[axis] = low;
    grid.worldMax[axis] = high;
  }
}

// The upper index is exclusive. A box wholly outside the world on some axis clamps to equal ends
// there and paints nothing, and the outer layer is never painted.
void PaintBox(CellGrid& grid, const SceneBox& box, uint16_t material) {
  int lo[3], hi[3];
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = CoordinateIndex(grid.coordinates[axis], Clamp(box.min[axis], grid.worldMin[axis], grid.worldMax[axis]));
    hi[axis] = CoordinateIndex(grid.coordinates[axis], Clamp(box.max[axis], grid.worldMin[axis], grid.worldMax[axis]));
  }
  for (int z = lo[2]; z < hi[2]; ++z) {
    for (int y = lo[1]; y < hi[1]; ++y) {
      for (int x = lo[0]; x < hi[0]; ++x) grid.materials[CellIndex(grid, x, y, z)] = material;
    }
  }
}

void FillWorldMaterials(const Scene& scene, CellGrid& grid) {
  const int nx = grid.cellCount[0], ny = grid.cellCount[1], nz = grid.cellCount[2];
  grid.kinds = {CellKind{CONTENTS_EMPTY, -1, false}};
  const uint16_t outside = KindIndex(grid, CellKind{CONTENTS_SOLID, kWallTexture, false});
  grid.materials.assign(static_cast<size_t>(nx) * ny * nz, outside);
  // Starting at 1 and stopping one short leaves the outer layer solid.
  for (int z = 1; z < nz - 1; ++z) {
    for (int y = 1; y < ny - 1; ++y) {
      for (int x = 1; x < nx - 1; ++x) grid.materials[CellIndex(grid, x, y, z)] = 0;
    }
  }
  // In scene order, so a later box overrides the material of an earlier one.
  for (const SceneBox& box : scene.boxes) PaintBox(grid, box, KindIndex(grid, KindOf(box)));
}

// Entry (x, y, z) counts the matching cells whose indexes are below x, y and z. The entries at
// index 0 stay zero, so the sums need no edge cases.
void FillPrefix(const CellGrid& grid, bool (*counts)(const CellKind&), std::vector<int32_t>& prefix) {
  const int nx = grid.cellCount[0], ny = grid.cellCount[1], nz = grid.cellCount[2];
  const int px = nx + 1, py = ny + 1;
  prefix.assign(static_cast<size_t>(px) * py * (nz + 1), 0);
  auto at = [&](int x, int y, int z) -> int32_t& { return prefix[(static_cast<size_t>(z) * py + y) * px + x]; };
  for (int z = 1; z <= nz; ++z) {
    for (int y = 1; y <= ny; ++y) {
      for (int x = 1; x <= nx; ++x) {
        int32_t counted = counts(grid.kinds[grid.materials[CellIndex(grid, x - 1, y - 1, z - 1)]]) ? 1 : 0;
        // The three neighbours count their pairwise overlaps twice, so those are subtracted, which
        // also removes the common corner once too often; it is added back.
        at(x, y, z) = counted + at(x - 1, y, z) + at(x, y - 1, z) + at(x, y, z - 1) - at(x - 1, y - 1, z) -
                      at(x - 1, y, z - 1) - at(x, y - 1, z - 1) + at(x - 1, y - 1, z - 1);
      }
    }
  }
}

// Sky is not empty, so sky cells count in both tables.
void FillPrefixes(CellGrid& grid) {
  FillPrefix(grid, [](const CellKind& kind) { return kind.contents != CONTENTS_EMPTY; }, grid.closedPrefix);
  FillPrefix(grid, [](const CellKind& kind) { return kind.contents == CONTENTS_SKY; }, grid.skyPrefix);
}

// Along one axis, lo 2 and hi 5 take entry 5 minus entry 2, which leaves cells 2, 3 and 4. Equal
// ends give 0.
int32_t CellsIn(const CellGrid& grid, const std::vector<int32_t>& prefix, const int lo[3], const int hi[3]) {
  const int px = grid.cellCount[0] + 1, py = grid.cellCount[1] + 1;
  auto at = [&](int x, int y, int z) { return prefix[(static_cast<size_t>(z) * py + y) * px + x]; };
  return at(hi[0], hi[1], hi[2]) - at(lo[0], hi[1], hi[2]) - at(hi[0], lo[1], hi[2]) - at(hi[0], hi[1], lo[2]) +
         at(lo[0], lo[1], hi[2]) + at(lo[0], hi[1], lo[2]) + at(hi[0], lo[1], lo[2]) - at(lo[0], lo[1], lo[2]);
}

}  // namespace

void BuildCellGrid(const Scene& scene, CellGrid& grid) {
  CollectCoordinates(scene, nullptr, grid);
  FillWorldMaterials(scene, grid);
  FillPrefixes(grid);
}

// With the model at x = 100, a wall from 100 to 116 comes back as 0 to 16. Only the world bounds
// and boxes of the copy are moved.
Scene WorldSeenByModel(const Scene& scene, int model) {
  Scene seen = scene;
  const std::array<int, 3>& placement = scene.brushOrigins[static_cast<size_t>(model - 1)];
  for (int axis = 0; axis < 3; ++axis) {
    seen.worldMin[axis] -= placement[axis];
    seen.worldMax[axis] -= placement[axis];
    for (SceneBox& box : seen.boxes) {
      box.min[axis] -= placement[axis];
      box.max[axis] -= placement[axis];
    }
  }
  return seen;
}

void BuildBrushCellGrid(const Scene& scene, int model, CellGrid& grid) {
  const std::vector<SceneBox>& boxes = scene.brushModels[model - 1];
  const Scene world = WorldSeenByModel(scene, model);
  // Sides of world boxes must cut the model's boxes too, so that each cell lies wholly in open or
  // in closed world.
  CollectCoordinates(world, &boxes, grid);
  FillWorldMaterials(world, grid);
  // What the world closes is open to the model's tree but gets no faces, so
  // the boxes' faces are those that look into the world's open space.
  // Not found among the kinds: it would be taken for open space.
  const uint16_t closedWorld = static_cast<uint16_t>(grid.kinds.size());
  grid.kinds.push_back(CellKind{CONTENTS_EMPTY, -1, false});
  // From here every cell has empty contents, so the closed count will cover the model's own boxes
  // alone.
  for (uint16_t& material : grid.materials) {
    if (material != 0) material = closedWorld;
  }
  for (const SceneBox& box : boxes) PaintBox(grid, box, KindIndex(grid, KindOf(box)));
  FillPrefixes(grid);
}

// Needs filled prefix tables, and lo and hi between 0 and the axis's cell count.
int32_t ClosedCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]) {
  return CellsIn(grid, grid.closedPrefix, lo, hi);
}

int32_t SkyCellsIn(const CellGrid& grid, const int lo[3], const int hi[3]) {
  return CellsIn(grid, grid.skyPrefix, lo, hi);
}
