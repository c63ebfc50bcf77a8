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

bool CubeOf(double coordinate, int64_t* cube) {
  const double c = std::floor(coordinate / kCubeSize);
  if (!(c > -kCubeReach && c < kCubeReach)) return false;
  *cube = static_cast<int64_t>(c) + (int64_t{1} << 20);
  return true;
}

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
  FileWorldFaces(bsp, worldFaces);
  FileModelFaces(bsp, modelFaces, faceOffset);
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

int32_t FaceLocator::FaceAt(const Vec3& point, const Vec3& travel) const {
  int64_t x, y, z;
  if (!CubeOf(point.x, &x) || !CubeOf(point.y, &y) || !CubeOf(point.z, &z)) return -1;
  const uint64_t key = CubeKey(x, y, z);
  if (runs_.empty()) return -1;
  uint64_t slot = CubeHash(key) & runMask_;
  while (runs_[slot].key != 0 && runs_[slot].key != key) slot = (slot + 1) & runMask_;
  const CubeRun& run = runs_[slot];
  if (run.key != key) return -1;
  for (int32_t i = run.first; i < run.first + run.count; ++i) {
    const Polygon& polygon = polygons_[static_cast<size_t>(cubes_[static_cast<size_t>(i)].second)];
    if (!(Vec3Dot(polygon.normal, travel) < 0)) continue;
    if (!(std::fabs(Vec3Dot(polygon.normal, point) - polygon.dist) <= kOffPlane)) continue;
    if (Inside(polygon, point)) return polygon.face;  // the cube's polygons come in face order
  }
  return -1;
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
                                     static_cast<int32_t>(modelPolygons_.size()), 0});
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

int32_t FaceLocator::FirstModelFace(const Vec3& start, const Vec3& direction, double* distance, Vec3* hit) const {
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
    const ModelBox& box = modelBoxes_[static_cast<size_t>(node.model)];
    for (int32_t p = box.firstPolygon; p < box.firstPolygon + box.polygonCount; ++p) {
      const Polygon& polygon = modelPolygons_[static_cast<size_t>(p)];
      const double facing = Vec3Dot(polygon.normal, direction);
      if (!(facing < 0)) continue;
      const double t = (polygon.dist - Vec3Dot(polygon.normal, start)) / facing;
      if (!(t > 0 && t < *distance)) continue;
      Vec3 at;
      Vec3AddScaled(start, t, direction, at);
      if (!Inside(polygon, at)) continue;
      *distance = t;
      *hit = at;
      found = polygon.face;
      spanTo(t);
    }
  }
  return found;
}
