#include "lighting/face_locator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCubeSize = 64;
// A face is filed in at most this many cubes; one larger than any face a
// light map can cover at the usual texture scales.
constexpr int64_t kMostCubesPerFace = 4096;
// The walk of a line rounds its crossing points to single precision: at the
// coordinates of a map, well within these.
constexpr double kOffPlane = 0.125;
constexpr double kOutsideEdge = 0.5;
// Cube coordinates are kept in 21 bits each.
constexpr double kCubeReach = 1 << 20;

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

bool CubeOf(double coordinate, int64_t* cube) {
  const double c = std::floor(coordinate / kCubeSize);
  if (!(c > -kCubeReach && c < kCubeReach)) return false;
  *cube = static_cast<int64_t>(c) + (int64_t{1} << 20);
  return true;
}

uint64_t CubeKey(int64_t x, int64_t y, int64_t z) {
  return (static_cast<uint64_t>(x) << 42) | (static_cast<uint64_t>(y) << 21) | static_cast<uint64_t>(z);
}

std::vector<Vec3> PolygonOf(const BspData& bsp, const BspFace& face) {
  std::vector<Vec3> corners;
  corners.reserve(static_cast<size_t>(std::max<int32_t>(face.numEdges, 0)));
  for (int32_t i = 0; i < face.numEdges; ++i) {
    const int32_t e = bsp.surfEdges[face.firstEdge + i];
    const int32_t vertex = e >= 0 ? bsp.edges[e].v[0] : bsp.edges[-e].v[1];
    const float* p = bsp.vertexes[vertex].point;
    corners.push_back(Vec3{p[0], p[1], p[2]});
  }
  return corners;
}

}  // namespace

void FaceLocator::File(const BspData& bsp, const std::vector<int32_t>& faces) {
  polygons_.clear();
  edges_.clear();
  cubes_.clear();
  for (const int32_t f : faces) {
    const BspFace& face = bsp.faces[f];
    const std::vector<Vec3> corners = PolygonOf(bsp, face);
    if (corners.size() < 3) continue;

    // The lit side is the front of the plane, or its back for a face on the
    // back of it.
    const BspPlane& plane = bsp.planes[face.planeIndex];
    Vec3 normal{plane.normal[0], plane.normal[1], plane.normal[2]};
    double dist = plane.dist;
    if (face.side != 0) {
      normal = Vec3{-normal.x, -normal.y, -normal.z};
      dist = -dist;
    }
    if (!(std::fabs(Vec3Length(normal) - 1) < 0.01) || !std::isfinite(dist)) continue;

    // The polygon winds either way; its edge planes face inward when they
    // face its middle.
    Vec3 middle{0, 0, 0};
    for (const Vec3& c : corners) Vec3AddScaled(middle, 1.0 / static_cast<double>(corners.size()), c, middle);
    Polygon polygon{f, normal, dist, static_cast<int32_t>(edges_.size()), 0};
    bool usable = std::isfinite(middle.x) && std::isfinite(middle.y) && std::isfinite(middle.z);
    for (size_t i = 0; usable && i < corners.size(); ++i) {
      const Vec3& a = corners[i];
      const Vec3& b = corners[(i + 1) % corners.size()];
      Vec3 inward = Cross(normal, Minus(b, a));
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
    if (!usable || polygon.edgeCount < 3) {
      edges_.resize(static_cast<size_t>(polygon.firstEdge));
      continue;
    }

    int64_t low[3], high[3];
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
      usable = cubes <= kMostCubesPerFace;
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
}

int32_t FaceLocator::FaceAt(const Vec3& point, const Vec3& travel) const {
  int64_t x, y, z;
  if (!CubeOf(point.x, &x) || !CubeOf(point.y, &y) || !CubeOf(point.z, &z)) return -1;
  const uint64_t key = CubeKey(x, y, z);
  auto it = std::lower_bound(cubes_.begin(), cubes_.end(), std::make_pair(key, int32_t{-1}));
  for (; it != cubes_.end() && it->first == key; ++it) {
    const Polygon& polygon = polygons_[static_cast<size_t>(it->second)];
    if (!(Vec3Dot(polygon.normal, travel) < 0)) continue;
    if (!(std::fabs(Vec3Dot(polygon.normal, point) - polygon.dist) <= kOffPlane)) continue;
    bool inside = true;
    for (int32_t e = 0; e < polygon.edgeCount && inside; ++e) {
      const EdgePlane& edge = edges_[static_cast<size_t>(polygon.firstEdge + e)];
      inside = Vec3Dot(edge.normal, point) - edge.dist >= -kOutsideEdge;
    }
    if (inside) return polygon.face;  // the cube's polygons come in face order
  }
  return -1;
}
