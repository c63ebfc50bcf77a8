#include "lighting/face_locator.h"

#include <algorithm>
#include <cmath>

#include "bsp/face_geometry.h"

namespace {

constexpr double kCubeSize = 64;
// A face is filed in at most this many cubes; one larger than any face a
// light map can cover at the usual texture scales.
constexpr int64_t kMostCubesPerFace = 4096;
// And all the faces in at most this many (128 MiB of entries): a damaged map
// of many huge faces must not take all memory. Real maps need a few hundred
// thousand; the faces past it are not found.
constexpr int64_t kMostCubes = int64_t{1} << 23;
// The walk of a line rounds its crossing points to single precision: at the
// coordinates of a map, well within these.
constexpr double kOffPlane = 0.125;
constexpr double kOutsideEdge = 0.5;
// Cube coordinates are kept in 21 bits each.
constexpr double kCubeReach = 1 << 20;
// A walk sends a segment to the side of a plane it lies within 0.1 of and
// finds its crossing points in single precision: the points it finds on a
// node's plane lie well within this of the node's plane and of the sides it
// took above it.
constexpr double kCrossingMargin = 0.5;
// A node keeps its faces in at most this many tiles (the cubes its box
// spans: a plane 16 384 units square); a larger one searches the cubes.
constexpr int64_t kMostCubesPerCrossing = 65536;
// And all the nodes together in at most these many cubes, tiles that hold
// faces and faces past those a tile holds (16, 64 and 56 MiB), so that a
// damaged map of huge planes cannot take all memory; the nodes past them
// search the cubes. The largest shared map needs 420 000, 230 000 and
// 140 000.
constexpr int64_t kMostCrossingCubes = int64_t{1} << 22;
constexpr int64_t kMostCrossingTiles = int64_t{1} << 20;
constexpr int64_t kMostCrossingPolygons = int64_t{1} << 21;
// Far above the rounding of a plane distance at any point a cube can hold.
constexpr double kPlaneRounding = 1e-3;
// A model with more polygons than this has a tree over them.
constexpr int32_t kMostPolygonsOneByOne = 8;
constexpr size_t kPolygonsPerLeaf = 4;
// The boxes of a model's polygons hold for lines that start within this of
// the origin and reach no farther (far beyond any map), on squares of this
// half size, which then hold every point such a line reaches.
constexpr double kPolygonBoxReach = 1 << 25;
constexpr double kPolygonSquare = 1 << 28;

bool CubeOf(double coordinate, int64_t* cube) {
  const double c = std::floor(coordinate / kCubeSize);
  if (!(c > -kCubeReach && c < kCubeReach)) return false;
  *cube = static_cast<int64_t>(c) + (int64_t{1} << 20);
  return true;
}

// Where cube c begins along its axis.
double CubeStart(int64_t c) { return static_cast<double>(c - (int64_t{1} << 20)) * kCubeSize; }

uint64_t CubeKey(int64_t x, int64_t y, int64_t z) {
  return (static_cast<uint64_t>(x) << 42) | (static_cast<uint64_t>(y) << 21) | static_cast<uint64_t>(z);
}

// Spreads the three packed coordinates over the table's low bits.
uint64_t CubeHash(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

bool FaceLocator::MakePolygon(const BspData& bsp, int32_t f, const Vec3& offset, Polygon& polygon,
                              std::vector<Vec3>& corners) {
  const BspFace& face = bsp.faces[f];
  corners = FaceCorners(bsp, face);
  if (corners.size() < 3) return false;
  for (Vec3& c : corners) Vec3AddScaled(c, 1, offset, c);

  const LitPlane lit = LitPlaneOf(bsp, face);
  const Vec3 normal = lit.normal;
  const double dist = lit.dist + Vec3Dot(normal, offset);
  if (!(std::fabs(Vec3Length(normal) - 1) < 0.01) || !std::isfinite(dist)) return false;

  // The polygon winds either way; its edge planes face inward when they
  // face its middle.
  Vec3 middle{0, 0, 0};
  for (const Vec3& c : corners) Vec3AddScaled(middle, 1.0 / static_cast<double>(corners.size()), c, middle);
  if (!std::isfinite(middle.x) || !std::isfinite(middle.y) || !std::isfinite(middle.z)) return false;
  polygon = Polygon{f, normal, dist, static_cast<int32_t>(edges_.size()), 0};
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec3& a = corners[i];
    const Vec3& b = corners[(i + 1) % corners.size()];
    Vec3 inward = Vec3Cross(normal, Vec3Subtract(b, a));
    if (!(Vec3Length(inward) > 1e-6)) continue;  // a repeated corner
    Vec3Normalize(inward);
    double edgeDist = Vec3Dot(inward, a);
    if (Vec3Dot(inward, middle) - edgeDist < 0) {
      inward = Vec3{-inward.x, -inward.y, -inward.z};
      edgeDist = -edgeDist;
    }
    edges_.push_back(EdgePlane{inward, edgeDist});
    polygon.edgeCount += 1;
  }
  if (polygon.edgeCount < 3) {
    edges_.resize(static_cast<size_t>(polygon.firstEdge));
    return false;
  }
  return true;
}

bool FaceLocator::Inside(const Polygon& polygon, const Vec3& point) const {
  for (int32_t e = 0; e < polygon.edgeCount; ++e) {
    const EdgePlane& edge = edges_[static_cast<size_t>(polygon.firstEdge + e)];
    if (!(Vec3Dot(edge.normal, point) - edge.dist >= -kOutsideEdge)) return false;
  }
  return true;
}

void FaceLocator::File(const BspData& bsp, const std::vector<int32_t>& worldFaces,
                       const std::vector<int32_t>& modelFaces, const std::vector<Vec3>& faceOffset) {
  polygons_.clear();
  cubes_.clear();
  runs_.clear();
  edges_.clear();
  modelPolygons_.clear();
  modelBoxes_.clear();
  boxNodes_.clear();
  polygonNodes_.clear();
  polygonOrder_.clear();
  for (int axis = 0; axis < 3; ++axis) {
    filedLow_[axis] = INT64_MAX;
    filedHigh_[axis] = INT64_MIN;
  }
  crossings_.clear();
  crossingPolygons_.clear();
  FileWorldFaces(bsp, worldFaces);
  FileModelFaces(bsp, modelFaces, faceOffset);
  for (ModelBox& model : modelBoxes_) FilePolygonTree(model);
  std::vector<int32_t> models(modelBoxes_.size());
  for (size_t i = 0; i < models.size(); ++i) models[i] = static_cast<int32_t>(i);
  if (!models.empty()) BuildBoxTree(models, 0, models.size());
}

int32_t FaceLocator::BuildBoxTree(std::vector<int32_t>& models, size_t first, size_t end) {
  const int32_t index = static_cast<int32_t>(boxNodes_.size());
  boxNodes_.push_back(BoxNode{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, {-1, -1}, -1});
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (size_t i = first; i < end; ++i) {
    const ModelBox& box = modelBoxes_[static_cast<size_t>(models[i])];
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], box.low[axis]);
      high[axis] = std::max(high[axis], box.high[axis]);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    boxNodes_[static_cast<size_t>(index)].low[axis] = low[axis];
    boxNodes_[static_cast<size_t>(index)].high[axis] = high[axis];
  }
  if (end - first == 1) {
    boxNodes_[static_cast<size_t>(index)].model = models[first];
    return index;
  }
  // Halves along the box's longest side, by the models' middles; ties by
  // model, so the tree is the same on every run.
  int longest = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (high[axis] - low[axis] > high[longest] - low[longest]) longest = axis;
  }
  const auto middle = [&](int32_t m) {
    const ModelBox& box = modelBoxes_[static_cast<size_t>(m)];
    return box.low[longest] + box.high[longest];
  };
  std::sort(models.begin() + static_cast<std::ptrdiff_t>(first), models.begin() + static_cast<std::ptrdiff_t>(end),
            [&](int32_t a, int32_t b) { return middle(a) != middle(b) ? middle(a) < middle(b) : a < b; });
  const size_t half = first + (end - first) / 2;
  const int32_t left = BuildBoxTree(models, first, half);
  const int32_t right = BuildBoxTree(models, half, end);
  boxNodes_[static_cast<size_t>(index)].children[0] = left;
  boxNodes_[static_cast<size_t>(index)].children[1] = right;
  return index;
}

void FaceLocator::FileWorldFaces(const BspData& bsp, const std::vector<int32_t>& faces) {
  std::vector<Vec3> corners;
  for (const int32_t f : faces) {
    Polygon polygon{};
    if (!MakePolygon(bsp, f, Vec3{0, 0, 0}, polygon, corners)) continue;
    int64_t low[3], high[3];
    bool usable = true;
    for (int axis = 0; axis < 3 && usable; ++axis) {
      double least = 1e300, most = -1e300;
      for (const Vec3& c : corners) {
        const double v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
        least = std::min(least, v);
        most = std::max(most, v);
      }
      usable = CubeOf(least - kOutsideEdge, &low[axis]) && CubeOf(most + kOutsideEdge, &high[axis]);
    }
    if (usable) {
      const int64_t cubes = (high[0] - low[0] + 1) * (high[1] - low[1] + 1) * (high[2] - low[2] + 1);
      usable = cubes <= kMostCubesPerFace && static_cast<int64_t>(cubes_.size()) + cubes <= kMostCubes;
    }
    if (!usable) {
      edges_.resize(static_cast<size_t>(polygon.firstEdge));
      continue;
    }
    const int32_t index = static_cast<int32_t>(polygons_.size());
    polygons_.push_back(polygon);
    for (int axis = 0; axis < 3; ++axis) {
      filedLow_[axis] = std::min(filedLow_[axis], low[axis]);
      filedHigh_[axis] = std::max(filedHigh_[axis], high[axis]);
    }
    for (int64_t x = low[0]; x <= high[0]; ++x) {
      for (int64_t y = low[1]; y <= high[1]; ++y) {
        for (int64_t z = low[2]; z <= high[2]; ++z) cubes_.emplace_back(CubeKey(x, y, z), index);
      }
    }
  }
  std::sort(cubes_.begin(), cubes_.end());

  size_t distinct = 0;
  for (size_t i = 0; i < cubes_.size(); ++i) distinct += i == 0 || cubes_[i].first != cubes_[i - 1].first;
  size_t size = 16;
  while (size < 2 * distinct) size *= 2;
  runs_.assign(size, CubeRun{0, 0, 0});
  runMask_ = size - 1;
  for (size_t i = 0; i < cubes_.size();) {
    size_t end = i;
    while (end < cubes_.size() && cubes_[end].first == cubes_[i].first) ++end;
    uint64_t slot = CubeHash(cubes_[i].first) & runMask_;
    while (runs_[slot].key != 0) slot = (slot + 1) & runMask_;
    runs_[slot] = CubeRun{cubes_[i].first, static_cast<int32_t>(i), static_cast<int32_t>(end - i)};
    i = end;
  }
}

const FaceLocator::CubeRun* FaceLocator::RunOf(uint64_t key) const {
  if (runs_.empty()) return nullptr;
  uint64_t slot = CubeHash(key) & runMask_;
  while (runs_[slot].key != 0 && runs_[slot].key != key) slot = (slot + 1) & runMask_;
  return runs_[slot].key == key ? &runs_[slot] : nullptr;
}

bool FaceLocator::Holds(const Polygon& polygon, const Vec3& point, const Vec3& travel) const {
  if (!(Vec3Dot(polygon.normal, travel) < 0)) return false;
  if (!(std::fabs(Vec3Dot(polygon.normal, point) - polygon.dist) <= kOffPlane)) return false;
  return Inside(polygon, point);
}

const FaceLocator::CrossingTile* FaceLocator::TileAt(const Vec3& point, int32_t crossed, int64_t x, int64_t y,
                                                    int64_t z) const {
  if (crossed < 0 || static_cast<size_t>(crossed) >= crossings_.size()) return nullptr;
  const Crossing& crossing = crossings_[static_cast<size_t>(crossed)];
  const int64_t at[3] = {x - crossing.firstCube[0], y - crossing.firstCube[1], z - crossing.firstCube[2]};
  // Outside the box (a walk far off its planes' rounding) the node's
  // tiles may miss a face: the cubes decide.
  if (crossing.firstTile < 0 || !(point.x >= crossing.low[0] && point.x <= crossing.high[0] &&
                                  point.y >= crossing.low[1] && point.y <= crossing.high[1] &&
                                  point.z >= crossing.low[2] && point.z <= crossing.high[2])) {
    return nullptr;
  }
  if (at[0] < 0 || at[0] >= crossing.cubes[0] || at[1] < 0 || at[1] >= crossing.cubes[1] || at[2] < 0 ||
      at[2] >= crossing.cubes[2]) {
    return nullptr;
  }
  const int64_t cube = crossing.firstTile + (at[0] * crossing.cubes[1] + at[1]) * crossing.cubes[2] + at[2];
  return &crossingTiles_[static_cast<size_t>(tileOfCube_[static_cast<size_t>(cube)])];
}

void FaceLocator::StartReading(const Vec3& point, int32_t crossed) const {
  int64_t x, y, z;
  if (!CubeOf(point.x, &x) || !CubeOf(point.y, &y) || !CubeOf(point.z, &z)) return;
  if (const CrossingTile* tile = TileAt(point, crossed, x, y, z); tile != nullptr) __builtin_prefetch(tile);
}

int32_t FaceLocator::FaceAt(const Vec3& point, const Vec3& travel, int32_t crossed) const {
  int64_t x, y, z;
  if (!CubeOf(point.x, &x) || !CubeOf(point.y, &y) || !CubeOf(point.z, &z)) return -1;
  if (const CrossingTile* tile = TileAt(point, crossed, x, y, z); tile != nullptr) {
    for (int32_t i = 0; i < tile->count; ++i) {
      const CrossingPolygon& entry =
          i < kHeldPerTile ? tile->held[i] : crossingPolygons_[static_cast<size_t>(tile->first + i - kHeldPerTile)];
      if (point.x < entry.low[0] || point.x > entry.high[0] || point.y < entry.low[1] || point.y > entry.high[1] ||
          point.z < entry.low[2] || point.z > entry.high[2]) {
        continue;
      }
      const Polygon& polygon = polygons_[static_cast<size_t>(entry.polygon)];
      if (Holds(polygon, point, travel)) return polygon.face;
    }
    return -1;
  }
  const CubeRun* run = RunOf(CubeKey(x, y, z));
  if (run == nullptr) return -1;
  // The cube's polygons come in face order.
  for (int32_t i = run->first; i < run->first + run->count; ++i) {
    const Polygon& polygon = polygons_[static_cast<size_t>(cubes_[static_cast<size_t>(i)].second)];
    if (Holds(polygon, point, travel)) return polygon.face;
  }
  return -1;
}

namespace {

// Narrows the box [low, high] to a box around its points x on the given
// side of the plane normal . x = dist or within margin of it; false when
// none is. An axial plane (axis 0 to 2, normal along it) narrows it along
// that axis alone.
bool ClipToSide(const double normal[3], double dist, int axis, bool front, double margin, double low[3],
                double high[3]) {
  if (axis >= 0) {
    if (front) {
      low[axis] = std::max(low[axis], dist - margin);
    } else {
      high[axis] = std::min(high[axis], dist + margin);
    }
    return low[axis] <= high[axis];
  }
  // The part of a box on one side of a plane is held by the corners on
  // that side and the points where the box's edges cross the plane.
  double corner[8][3], side[8];
  for (int c = 0; c < 8; ++c) {
    for (int k = 0; k < 3; ++k) corner[c][k] = (c >> k) & 1 ? high[k] : low[k];
    const double d = normal[0] * corner[c][0] + normal[1] * corner[c][1] + normal[2] * corner[c][2] - dist;
    side[c] = (front ? d : -d) + margin;
  }
  double least[3] = {INFINITY, INFINITY, INFINITY}, most[3] = {-INFINITY, -INFINITY, -INFINITY};
  const auto take = [&](const double point[3]) {
    for (int k = 0; k < 3; ++k) {
      least[k] = std::min(least[k], point[k]);
      most[k] = std::max(most[k], point[k]);
    }
  };
  bool any = false;
  for (int c = 0; c < 8; ++c) {
    if (!(side[c] >= 0)) continue;
    take(corner[c]);
    any = true;
    for (int k = 0; k < 3; ++k) {
      const int other = c ^ (1 << k);
      if (side[other] >= 0) continue;
      double point[3] = {corner[c][0], corner[c][1], corner[c][2]};
      const double share = side[c] / (side[c] - side[other]);
      point[k] = corner[c][k] + share * (corner[other][k] - corner[c][k]);
      take(point);
    }
  }
  // With no corner on the side no edge crosses: the box lies wholly off it.
  if (!any) return false;
  for (int k = 0; k < 3; ++k) {
    // Room for the rounding of the crossing points.
    low[k] = least[k] - kPlaneRounding;
    high[k] = most[k] + kPlaneRounding;
  }
  return true;
}

bool ClipToNodeSide(const TraceNode& node, bool front, double margin, double low[3], double high[3]) {
  const double normal[3] = {node.normal.x, node.normal.y, node.normal.z};
  const int axis = static_cast<uint32_t>(node.type) <= 2 ? node.type : -1;
  return ClipToSide(normal, node.dist, axis, front, margin, low, high);
}

// A float bound at or beyond a double one.
float FloatAtOrBelow(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) <= v ? f : std::nextafter(f, -INFINITY);
}
float FloatAtOrAbove(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) >= v ? f : std::nextafter(f, INFINITY);
}

}  // namespace

void FaceLocator::FileCrossings(const TraceTree& tree) {
  crossings_.clear();
  crossingTiles_.clear();
  crossingPolygons_.clear();
  tileOfCube_.clear();
  if (tree.nodeCount <= 0 || polygons_.empty()) return;
  // The empty tile, which most cubes share.
  crossingTiles_.push_back(CrossingTile{});
  crossings_.assign(static_cast<size_t>(tree.nodeCount), Crossing{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, -1});
  // No stop outside the filed cubes finds a face.
  struct Pending {
    int32_t node;
    double low[3];
    double high[3];
  };
  Pending root{kTreeRoot, {0, 0, 0}, {0, 0, 0}};
  for (int axis = 0; axis < 3; ++axis) {
    root.low[axis] = static_cast<double>(filedLow_[axis] - (int64_t{1} << 20)) * kCubeSize;
    root.high[axis] = static_cast<double>(filedHigh_[axis] + 1 - (int64_t{1} << 20)) * kCubeSize;
  }
  std::vector<Pending> pending{root};
  std::vector<CrossingPolygon> scratch;
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const TraceNode& node = tree.nodes[static_cast<size_t>(next.node)];
    Pending onPlane = next;
    if (ClipToNodeSide(node, true, kCrossingMargin, onPlane.low, onPlane.high) &&
        ClipToNodeSide(node, false, kCrossingMargin, onPlane.low, onPlane.high)) {
      FileCrossing(next.node, onPlane.low, onPlane.high, scratch);
    }
    for (int side = 0; side < 2; ++side) {
      const int32_t child = node.children[side];
      // The tree is in pre-order: a child comes after its node.
      if (child <= next.node || child >= tree.nodeCount) continue;
      Pending below = next;
      below.node = child;
      if (ClipToNodeSide(node, side == 0, kCrossingMargin, below.low, below.high)) pending.push_back(below);
    }
  }
}

void FaceLocator::FileCrossing(int32_t node, const double low[3], const double high[3],
                               std::vector<CrossingPolygon>& candidates) {
  int64_t first[3], last[3];
  int64_t cubes = 1;
  for (int axis = 0; axis < 3; ++axis) {
    if (!CubeOf(low[axis], &first[axis]) || !CubeOf(high[axis], &last[axis])) return;
    cubes *= last[axis] - first[axis] + 1;
    if (cubes > kMostCubesPerCrossing) return;
  }
  if (static_cast<int64_t>(tileOfCube_.size()) + cubes > kMostCrossingCubes) return;
  // Every face filed in a cube of the box, with a box around the points of
  // the box at which it can be found: within the margins of its plane and
  // of each of its edges. Those it cannot be found at are left out.
  candidates.clear();
  for (int64_t x = first[0]; x <= last[0]; ++x) {
    for (int64_t y = first[1]; y <= last[1]; ++y) {
      for (int64_t z = first[2]; z <= last[2]; ++z) {
        const CubeRun* run = RunOf(CubeKey(x, y, z));
        if (run == nullptr) continue;
        for (int32_t i = run->first; i < run->first + run->count; ++i) {
          candidates.push_back(CrossingPolygon{{0, 0, 0}, {0, 0, 0}, cubes_[static_cast<size_t>(i)].second});
        }
      }
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const CrossingPolygon& a, const CrossingPolygon& b) { return a.polygon < b.polygon; });
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [](const CrossingPolygon& a, const CrossingPolygon& b) { return a.polygon == b.polygon; }),
                   candidates.end());
  for (CrossingPolygon& entry : candidates) {
    const Polygon& polygon = polygons_[static_cast<size_t>(entry.polygon)];
    double at[3] = {low[0], low[1], low[2]}, to[3] = {high[0], high[1], high[2]};
    const double normal[3] = {polygon.normal.x, polygon.normal.y, polygon.normal.z};
    bool reached = ClipToSide(normal, polygon.dist, -1, true, kOffPlane + kPlaneRounding, at, to) &&
                   ClipToSide(normal, polygon.dist, -1, false, kOffPlane + kPlaneRounding, at, to);
    for (int32_t e = 0; e < polygon.edgeCount && reached; ++e) {
      const EdgePlane& edge = edges_[static_cast<size_t>(polygon.firstEdge + e)];
      const double inward[3] = {edge.normal.x, edge.normal.y, edge.normal.z};
      reached = ClipToSide(inward, edge.dist, -1, true, kOutsideEdge + kPlaneRounding, at, to);
    }
    if (!reached) {
      entry.polygon = -1;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      entry.low[axis] = FloatAtOrBelow(at[axis]);
      entry.high[axis] = FloatAtOrAbove(to[axis]);
    }
  }
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [](const CrossingPolygon& entry) { return entry.polygon < 0; }),
                   candidates.end());
  // A tile for each cube of the box: the faces filed in it (so in face
  // order) whose box meets it.
  const size_t firstCube = tileOfCube_.size();
  const size_t firstTile = crossingTiles_.size();
  const size_t firstPolygon = crossingPolygons_.size();
  std::vector<CrossingPolygon> inTile;
  for (int64_t x = first[0]; x <= last[0]; ++x) {
    for (int64_t y = first[1]; y <= last[1]; ++y) {
      for (int64_t z = first[2]; z <= last[2]; ++z) {
        inTile.clear();
        const CubeRun* run = RunOf(CubeKey(x, y, z));
        const double cubeLow[3] = {CubeStart(x), CubeStart(y), CubeStart(z)};
        const double cubeHigh[3] = {CubeStart(x + 1), CubeStart(y + 1), CubeStart(z + 1)};
        for (int32_t i = 0; run != nullptr && i < run->count; ++i) {
          const int32_t p = cubes_[static_cast<size_t>(run->first + i)].second;
          const auto found = std::lower_bound(candidates.begin(), candidates.end(), p,
                                              [](const CrossingPolygon& a, int32_t b) { return a.polygon < b; });
          if (found == candidates.end() || found->polygon != p) continue;  // cannot be found in the box
          bool meets = true;
          for (int axis = 0; axis < 3; ++axis) {
            meets = meets && found->low[axis] <= cubeHigh[axis] && found->high[axis] >= cubeLow[axis];
          }
          if (meets) inTile.push_back(*found);
        }
        if (inTile.empty()) {
          tileOfCube_.push_back(0);
          continue;
        }
        tileOfCube_.push_back(static_cast<int32_t>(crossingTiles_.size()));
        CrossingTile tile{};
        tile.count = static_cast<int32_t>(inTile.size());
        tile.first = static_cast<int32_t>(crossingPolygons_.size());
        for (size_t i = 0; i < inTile.size(); ++i) {
          if (i < kHeldPerTile) {
            tile.held[i] = inTile[i];
          } else {
            crossingPolygons_.push_back(inTile[i]);
          }
        }
        crossingTiles_.push_back(tile);
      }
    }
  }
  if (static_cast<int64_t>(crossingTiles_.size()) > kMostCrossingTiles ||
      static_cast<int64_t>(crossingPolygons_.size()) > kMostCrossingPolygons) {
    tileOfCube_.resize(firstCube);
    crossingTiles_.resize(firstTile);
    crossingPolygons_.resize(firstPolygon);
    return;
  }
  Crossing& crossing = crossings_[static_cast<size_t>(node)];
  for (int axis = 0; axis < 3; ++axis) {
    crossing.low[axis] = low[axis];
    crossing.high[axis] = high[axis];
    crossing.firstCube[axis] = first[axis];
    crossing.cubes[axis] = last[axis] - first[axis] + 1;
  }
  crossing.firstTile = static_cast<int64_t>(firstCube);
}

void FaceLocator::FileModelFaces(const BspData& bsp, const std::vector<int32_t>& faces,
                                 const std::vector<Vec3>& faceOffset) {
  std::vector<Vec3> corners;
  int32_t model = -1;
  for (const int32_t f : faces) {
    // The faces come model by model; a new box starts with each model.
    int32_t owner = 0;
    for (int32_t k = 1; k < bsp.modelCount; ++k) {
      if (ModelHoldsFace(bsp.models[k], f)) {
        owner = k;
        break;
      }
    }
    Polygon polygon{};
    const Vec3 offset = faceOffset.empty() ? Vec3{0, 0, 0} : faceOffset[static_cast<size_t>(f)];
    if (!MakePolygon(bsp, f, offset, polygon, corners)) continue;
    if (owner != model || modelBoxes_.empty()) {
      model = owner;
      modelBoxes_.push_back(ModelBox{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300},
                                     static_cast<int32_t>(modelPolygons_.size()), 0, -1});
    }
    ModelBox& box = modelBoxes_.back();
    for (const Vec3& c : corners) {
      const double v[3] = {c.x, c.y, c.z};
      for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = std::min(box.low[axis], v[axis] - kOutsideEdge);
        box.high[axis] = std::max(box.high[axis], v[axis] + kOutsideEdge);
      }
    }
    modelPolygons_.push_back(polygon);
    box.polygonCount += 1;
  }
}

namespace {

// Whether the line start + t direction, 0 <= t <= reach, passes through the
// box; inverse holds 1 / direction on each axis (infinite along an axis the
// line does not move on).
bool CrossesBox(const double start[3], const double inverse[3], double reach, const double low[3],
                const double high[3]) {
  double enter = 0, leave = reach;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isinf(inverse[axis])) {
      if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
      continue;
    }
    double t0 = (low[axis] - start[axis]) * inverse[axis];
    double t1 = (high[axis] - start[axis]) * inverse[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (!(enter <= leave)) return false;
  }
  return true;
}

}  // namespace

int32_t FaceLocator::FirstModelFace(const Vec3& start, const Vec3& direction, double* distance, Vec3* hit,
                                    bool oneByOne) const {
  if (boxNodes_.empty()) return -1;
  const double s[3] = {start.x, start.y, start.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  double inverse[3];
  for (int axis = 0; axis < 3; ++axis) inverse[axis] = d[axis] == 0 ? INFINITY : 1 / d[axis];
  int32_t found = -1;
  // The box around the line's stretch rules most boxes out with compares
  // alone; it shrinks as nearer faces are found.
  double spanLow[3], spanHigh[3];
  const auto spanTo = [&](double reach) {
    for (int axis = 0; axis < 3; ++axis) {
      const double end = s[axis] + reach * d[axis];
      spanLow[axis] = std::min(s[axis], end);
      spanHigh[axis] = std::max(s[axis], end);
    }
  };
  spanTo(*distance);
  // The tree halves the models each level: its depth is the log of their
  // count, far below this.
  int32_t pending[64];
  int32_t depth = 0;
  pending[depth++] = 0;
  while (depth > 0) {
    const BoxNode& node = boxNodes_[static_cast<size_t>(pending[--depth])];
    if (node.low[0] > spanHigh[0] || node.high[0] < spanLow[0] || node.low[1] > spanHigh[1] ||
        node.high[1] < spanLow[1] || node.low[2] > spanHigh[2] || node.high[2] < spanLow[2]) {
      continue;
    }
    if (!CrossesBox(s, inverse, *distance, node.low, node.high)) continue;
    if (node.model < 0) {
      pending[depth++] = node.children[1];
      pending[depth++] = node.children[0];
      continue;
    }
    const int32_t p = FirstPolygonOf(modelBoxes_[static_cast<size_t>(node.model)], s, inverse, start, direction,
                                     distance, hit, oneByOne);
    if (p < 0) continue;
    found = modelPolygons_[static_cast<size_t>(p)].face;
    spanTo(*distance);
  }
  return found;
}

int32_t FaceLocator::FirstPolygonOf(const ModelBox& model, const double s[3], const double inverse[3],
                                    const Vec3& start, const Vec3& direction, double* distance, Vec3* hit,
                                    bool oneByOne) const {
  // Tested in their order, the polygons give the nearest meeting, the first
  // of them where several meet the line equally near; the tree gives the
  // same one, taking an equally near polygon when it comes earlier.
  int32_t found = -1;
  const auto test = [&](int32_t p) {
    const Polygon& polygon = modelPolygons_[static_cast<size_t>(p)];
    const double facing = Vec3Dot(polygon.normal, direction);
    if (!(facing < 0)) return;
    const double t = (polygon.dist - Vec3Dot(polygon.normal, start)) / facing;
    if (!(t > 0 && (t < *distance || (t == *distance && found >= 0 && p < found)))) return;
    Vec3 at;
    Vec3AddScaled(start, t, direction, at);
    if (!Inside(polygon, at)) return;
    *distance = t;
    *hit = at;
    found = p;
  };
  // The boxes hold only for lines from within the reach they were made for.
  const bool nearby = std::fabs(start.x) <= kPolygonBoxReach && std::fabs(start.y) <= kPolygonBoxReach &&
                      std::fabs(start.z) <= kPolygonBoxReach && *distance <= kPolygonBoxReach;
  if (model.polygonRoot < 0 || !nearby || oneByOne) {
    for (int32_t p = model.firstPolygon; p < model.firstPolygon + model.polygonCount; ++p) test(p);
    return found;
  }
  // Halving the polygons each level keeps the depth at the log of their
  // count, which a model's 32-bit count of faces bounds far below this.
  int32_t pending[64];
  int32_t depth = 0;
  pending[depth++] = model.polygonRoot;
  while (depth > 0) {
    const PolygonNode& node = polygonNodes_[static_cast<size_t>(pending[--depth])];
    if (!CrossesBox(s, inverse, *distance, node.low, node.high)) continue;
    if (node.children[0] >= 0) {
      pending[depth++] = node.children[1];
      pending[depth++] = node.children[0];
      continue;
    }
    for (int32_t i = node.first; i < node.first + node.count; ++i) test(polygonOrder_[static_cast<size_t>(i)]);
  }
  return found;
}

bool FaceLocator::MeetingBox(const Polygon& polygon, PolygonBox& box) const {
  // Inside the polygon's edges, within their margin, on its plane: a square
  // on the plane far larger than any line reaches, cut by each edge plane.
  const Vec3& n = polygon.normal;
  Vec3 middle{0, 0, 0};
  for (int32_t e = 0; e < polygon.edgeCount; ++e) {
    // Any point on the plane will do; the edge planes' nearest points to
    // the origin, moved onto it, are near the polygon.
    const EdgePlane& edge = edges_[static_cast<size_t>(polygon.firstEdge + e)];
    Vec3AddScaled(middle, edge.dist / polygon.edgeCount, edge.normal, middle);
  }
  Vec3AddScaled(middle, (polygon.dist - Vec3Dot(n, middle)) / Vec3Dot(n, n), n, middle);
  for (const double v : {middle.x, middle.y, middle.z}) {
    if (!(std::fabs(v) <= kPolygonBoxReach)) return false;
  }
  Vec3 u = std::fabs(n.x) < 0.6 ? Vec3Cross(n, Vec3{1, 0, 0}) : Vec3Cross(n, Vec3{0, 1, 0});
  Vec3Normalize(u);
  const Vec3 v = Vec3Cross(n, u);
  std::vector<Vec3> shape, cut;
  for (const double a : {-1.0, 1.0}) {
    for (const double b : {-1.0, 1.0}) {
      Vec3 corner;
      Vec3AddScaled(middle, a * kPolygonSquare, u, corner);
      Vec3AddScaled(corner, a * b * kPolygonSquare, v, corner);
      shape.push_back(corner);
    }
  }
  for (int32_t e = 0; e < polygon.edgeCount && !shape.empty(); ++e) {
    const EdgePlane& edge = edges_[static_cast<size_t>(polygon.firstEdge + e)];
    const auto side = [&](const Vec3& point) {
      return Vec3Dot(edge.normal, point) - edge.dist + kOutsideEdge + kPlaneRounding;
    };
    cut.clear();
    for (size_t i = 0; i < shape.size(); ++i) {
      const Vec3& a = shape[i];
      const Vec3& b = shape[(i + 1) % shape.size()];
      const double sa = side(a), sb = side(b);
      if (sa >= 0) cut.push_back(a);
      if ((sa >= 0) != (sb >= 0)) {
        Vec3 crossing;
        Vec3AddScaled(a, sa / (sa - sb), Vec3Subtract(b, a), crossing);
        cut.push_back(crossing);
      }
    }
    shape.swap(cut);
  }
  if (shape.empty()) return false;
  for (int axis = 0; axis < 3; ++axis) {
    box.low[axis] = INFINITY;
    box.high[axis] = -INFINITY;
  }
  for (const Vec3& corner : shape) {
    const double c[3] = {corner.x, corner.y, corner.z};
    for (int axis = 0; axis < 3; ++axis) {
      box.low[axis] = std::min(box.low[axis], c[axis] - kPlaneRounding);
      box.high[axis] = std::max(box.high[axis], c[axis] + kPlaneRounding);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!(box.low[axis] <= box.high[axis])) return false;
  }
  return true;
}

void FaceLocator::FilePolygonTree(ModelBox& model) {
  if (model.polygonCount <= kMostPolygonsOneByOne) return;
  std::vector<PolygonBox> boxes(static_cast<size_t>(model.polygonCount));
  for (int32_t i = 0; i < model.polygonCount; ++i) {
    // One polygon without a box to trust leaves the model to be tested one
    // polygon at a time.
    if (!MeetingBox(modelPolygons_[static_cast<size_t>(model.firstPolygon + i)], boxes[static_cast<size_t>(i)])) {
      return;
    }
  }
  std::vector<int32_t> order(static_cast<size_t>(model.polygonCount));
  for (int32_t i = 0; i < model.polygonCount; ++i) order[static_cast<size_t>(i)] = i;
  const size_t firstOrder = polygonOrder_.size();
  model.polygonRoot = BuildPolygonTree(order, 0, order.size(), boxes);
  for (PolygonNode* node = &polygonNodes_[static_cast<size_t>(model.polygonRoot)];
       node != polygonNodes_.data() + polygonNodes_.size(); ++node) {
    if (node->children[0] < 0) node->first += static_cast<int32_t>(firstOrder);
  }
  for (const int32_t i : order) polygonOrder_.push_back(model.firstPolygon + i);
}

int32_t FaceLocator::BuildPolygonTree(std::vector<int32_t>& order, size_t first, size_t end,
                                      const std::vector<PolygonBox>& boxes) {
  const int32_t index = static_cast<int32_t>(polygonNodes_.size());
  PolygonNode node{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, {-1, -1},
                   static_cast<int32_t>(first), static_cast<int32_t>(end - first)};
  for (size_t i = first; i < end; ++i) {
    const PolygonBox& box = boxes[static_cast<size_t>(order[i])];
    for (int axis = 0; axis < 3; ++axis) {
      node.low[axis] = std::min(node.low[axis], box.low[axis]);
      node.high[axis] = std::max(node.high[axis], box.high[axis]);
    }
  }
  polygonNodes_.push_back(node);
  if (end - first <= kPolygonsPerLeaf) return index;
  // Halves along the box's longest side, by the polygons' middles; ties by
  // polygon, so the tree is the same on every run.
  int longest = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (node.high[axis] - node.low[axis] > node.high[longest] - node.low[longest]) longest = axis;
  }
  const auto middle = [&](int32_t p) {
    const PolygonBox& box = boxes[static_cast<size_t>(p)];
    return box.low[longest] + box.high[longest];
  };
  std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(end),
            [&](int32_t a, int32_t b) { return middle(a) != middle(b) ? middle(a) < middle(b) : a < b; });
  const size_t half = first + (end - first) / 2;
  const int32_t left = BuildPolygonTree(order, first, half, boxes);
  const int32_t right = BuildPolygonTree(order, half, end, boxes);
  polygonNodes_[static_cast<size_t>(index)].children[0] = left;
  polygonNodes_[static_cast<size_t>(index)].children[1] = right;
  return index;
}
