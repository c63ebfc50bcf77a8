#include "tree_builder.h"

#include <algorithm>
#include <vector>

namespace {

// Faces longer than this along a texture axis are cut: at most 17 light-map
// intervals of 16 units fit a face, and 240 units need at most 16.
constexpr int kMaxFaceLength = 240;

struct Region {
  int lo[3];  // first cell on each axis
  int hi[3];  // one past the last cell
};

struct TreeBuild {
  const CellGrid& grid;
  FaceBuilder& faces;
  MapTables& tables;
  size_t firstLeaf;  // the leafs and faces of this tree's model start here
  size_t firstFace;
};

int16_t ClampToShort(int value) { return static_cast<int16_t>(std::max(-32768, std::min(value, 32767))); }

// The region's bounds in world units, clamped to the world box (the outer
// layer of cells has no meaningful extent).
void RegionBounds(const CellGrid& grid, const Region& region, int16_t mins[3], int16_t maxs[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    int low = grid.coordinates[axis][region.lo[axis]];
    int high = grid.coordinates[axis][region.hi[axis]];
    mins[axis] = ClampToShort(std::max(low, grid.worldMin[axis]));
    maxs[axis] = ClampToShort(std::min(high, grid.worldMax[axis]));
  }
}

// Whether the cells just below and just above grid plane p of axis differ in
// contents somewhere in the region. Only such planes are worth a node.
bool PlaneSeparates(const CellGrid& grid, const Region& region, int axis, int p) {
  const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
  int below[3], above[3];
  below[axis] = p - 1;
  above[axis] = p;
  for (int v = region.lo[vAxis]; v < region.hi[vAxis]; ++v) {
    below[vAxis] = above[vAxis] = v;
    for (int u = region.lo[uAxis]; u < region.hi[uAxis]; ++u) {
      below[uAxis] = above[uAxis] = u;
      if (KindAt(grid, below).contents != KindAt(grid, above).contents) return true;
    }
  }
  return false;
}

// The separating plane that leaves the most cells on its smaller side, so
// the tree stays shallow. A region that is not uniform always has one.
void ChooseSplit(const CellGrid& grid, const Region& region, int& bestAxis, int& bestPlane) {
  long long bestBalance = -1;
  bestAxis = -1;
  bestPlane = -1;
  for (int axis = 0; axis < 3; ++axis) {
    long long crossSection = 1;
    for (int other = 0; other < 3; ++other) {
      if (other != axis) crossSection *= region.hi[other] - region.lo[other];
    }
    for (int p = region.lo[axis] + 1; p < region.hi[axis]; ++p) {
      long long balance = std::min(p - region.lo[axis], region.hi[axis] - p) * crossSection;
      if (balance <= bestBalance) continue;
      if (!PlaneSeparates(grid, region, axis, p)) continue;
      bestBalance = balance;
      bestAxis = axis;
      bestPlane = p;
    }
  }
}

void AddCutRectangle(TreeBuild& build, int axis, int coordinate, bool facesFront, const CellKind& kind, int u0,
                     int u1, int v0, int v1) {
  const int uPieces = (u1 - u0 + kMaxFaceLength - 1) / kMaxFaceLength;
  const int vPieces = (v1 - v0 + kMaxFaceLength - 1) / kMaxFaceLength;
  // Equal pieces rather than 240-unit strips and a sliver.
  for (int j = 0; j < vPieces; ++j) {
    int vStart = v0 + (v1 - v0) * j / vPieces, vEnd = v0 + (v1 - v0) * (j + 1) / vPieces;
    for (int i = 0; i < uPieces; ++i) {
      int uStart = u0 + (u1 - u0) * i / uPieces, uEnd = u0 + (u1 - u0) * (i + 1) / uPieces;
      AddRectangleFace(build.faces, axis, coordinate, facesFront, kind.texture, kind.special, uStart, uEnd, vStart,
                       vEnd);
    }
  }
}

// Emits the boundary between open cells and closed ones on either side of
// plane p inside the region, merged greedily into rectangles of one kind and
// direction. Closed cells whose contents are open (the world's solid seen
// from a brush model) get no faces.
void AddNodeFaces(TreeBuild& build, const Region& region, int axis, int p) {
  const CellGrid& grid = build.grid;
  const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
  const int uCount = region.hi[uAxis] - region.lo[uAxis], vCount = region.hi[vAxis] - region.lo[vAxis];
  // 0: no face; otherwise 1 + 2 * (the closed side's material) + facesFront.
  std::vector<uint32_t> looks(static_cast<size_t>(uCount) * vCount, 0);
  int below[3], above[3];
  below[axis] = p - 1;
  above[axis] = p;
  for (int v = 0; v < vCount; ++v) {
    below[vAxis] = above[vAxis] = region.lo[vAxis] + v;
    for (int u = 0; u < uCount; ++u) {
      below[uAxis] = above[uAxis] = region.lo[uAxis] + u;
      const uint16_t lower = grid.materials[CellIndex(grid, below[0], below[1], below[2])];
      const uint16_t upper = grid.materials[CellIndex(grid, above[0], above[1], above[2])];
      if ((lower == 0) == (upper == 0)) continue;
      const bool facesFront = upper == 0;  // the open side is above
      const uint16_t closed = facesFront ? lower : upper;
      if (grid.kinds[closed].contents == CONTENTS_EMPTY) continue;
      looks[static_cast<size_t>(v) * uCount + u] = 1 + 2 * uint32_t{closed} + (facesFront ? 1 : 0);
    }
  }
  const int coordinate = grid.coordinates[axis][p];
  auto lookAt = [&](int u, int v) -> uint32_t& { return looks[static_cast<size_t>(v) * uCount + u]; };
  for (int v = 0; v < vCount; ++v) {
    for (int u = 0; u < uCount; ++u) {
      const uint32_t look = lookAt(u, v);
      if (look == 0) continue;
      int uEnd = u + 1;
      while (uEnd < uCount && lookAt(uEnd, v) == look) ++uEnd;
      int vEnd = v + 1;
      for (; vEnd < vCount; ++vEnd) {
        bool rowMatches = true;
        for (int k = u; k < uEnd && rowMatches; ++k) rowMatches = lookAt(k, vEnd) == look;
        if (!rowMatches) break;
      }
      for (int j = v; j < vEnd; ++j) {
        for (int k = u; k < uEnd; ++k) lookAt(k, j) = 0;
      }
      const std::vector<int>& uCoordinates = grid.coordinates[uAxis];
      const std::vector<int>& vCoordinates = grid.coordinates[vAxis];
      AddCutRectangle(build, axis, coordinate, (look - 1) % 2 == 1, grid.kinds[(look - 1) / 2],
                      uCoordinates[region.lo[uAxis] + u], uCoordinates[region.lo[uAxis] + uEnd],
                      vCoordinates[region.lo[vAxis] + v], vCoordinates[region.lo[vAxis] + vEnd]);
    }
  }
}

int32_t AddLeaf(TreeBuild& build, const Region& region, int32_t contents) {
  BspLeaf leaf{};
  leaf.contents = contents;
  leaf.visOffset = -1;
  RegionBounds(build.grid, region, leaf.mins, leaf.maxs);
  build.tables.leafs.push_back(leaf);
  return static_cast<int32_t>(build.tables.leafs.size()) - 1;
}

// Returns the child code of the region: a node index, or -1 - leaf index.
int32_t BuildRegion(TreeBuild& build, const Region& region) {
  long long volume = 1;
  for (int axis = 0; axis < 3; ++axis) volume *= region.hi[axis] - region.lo[axis];
  const int32_t closed = ClosedCellsIn(build.grid, region.lo, region.hi);
  if (closed == 0) return -1 - AddLeaf(build, region, CONTENTS_EMPTY);
  if (closed == volume) {
    const int32_t sky = SkyCellsIn(build.grid, region.lo, region.hi);
    if (sky == 0) return -1;  // leaf 0, the shared solid leaf
    if (sky == volume) return -1 - AddLeaf(build, region, CONTENTS_SKY);
  }

  int axis = 0, p = 0;
  ChooseSplit(build.grid, region, axis, p);
  const int32_t nodeIndex = static_cast<int32_t>(build.tables.nodes.size());
  build.tables.nodes.push_back(BspNode{});
  {
    BspNode& node = build.tables.nodes[nodeIndex];
    node.planeIndex = AxialPlane(build.faces, axis, build.grid.coordinates[axis][p]);
    RegionBounds(build.grid, region, node.mins, node.maxs);
    node.firstFace = static_cast<uint16_t>(build.tables.faces.size());
  }
  AddNodeFaces(build, region, axis, p);
  build.tables.nodes[nodeIndex].numFaces =
      static_cast<uint16_t>(build.tables.faces.size() - build.tables.nodes[nodeIndex].firstFace);

  Region front = region, back = region;
  front.lo[axis] = p;
  back.hi[axis] = p;
  const int32_t frontChild = BuildRegion(build, front);
  const int32_t backChild = BuildRegion(build, back);
  build.tables.nodes[nodeIndex].children[0] = static_cast<int16_t>(frontChild);
  build.tables.nodes[nodeIndex].children[1] = static_cast<int16_t>(backChild);
  return nodeIndex;
}

bool FaceBoundsLeaf(const FaceRectangle& face, const BspLeaf& leaf) {
  const int axis = face.axis, uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
  const int side = face.facesFront ? leaf.mins[axis] : leaf.maxs[axis];
  if (side != face.coordinate) return false;
  return face.u0 < leaf.maxs[uAxis] && face.u1 > leaf.mins[uAxis] && face.v0 < leaf.maxs[vAxis] &&
         face.v1 > leaf.mins[vAxis];
}

void AddMarkSurfaces(TreeBuild& build) {
  std::vector<BspLeaf>& leafs = build.tables.leafs;
  for (size_t i = build.firstLeaf; i < leafs.size(); ++i) {
    leafs[i].firstMarkSurface = static_cast<uint16_t>(build.tables.markSurfaces.size());
    size_t count = 0;
    for (size_t f = build.firstFace; f < build.faces.rectangles.size(); ++f) {
      if (!FaceBoundsLeaf(build.faces.rectangles[f], leafs[i])) continue;
      build.tables.markSurfaces.push_back(static_cast<uint16_t>(f));
      ++count;
    }
    leafs[i].numMarkSurfaces = static_cast<uint16_t>(count);
  }
}

}  // namespace

int32_t BuildTree(const CellGrid& grid, FaceBuilder& faces) {
  MapTables& tables = faces.tables;
  if (tables.leafs.empty()) {
    BspLeaf solidLeaf{};
    solidLeaf.contents = CONTENTS_SOLID;
    solidLeaf.visOffset = -1;
    tables.leafs.push_back(solidLeaf);
  }
  TreeBuild build{grid, faces, tables, tables.leafs.size(), tables.faces.size()};
  Region whole{};
  for (int axis = 0; axis < 3; ++axis) whole.hi[axis] = grid.cellCount[axis];
  const int32_t root = BuildRegion(build, whole);
  AddMarkSurfaces(build);
  return root;
}
