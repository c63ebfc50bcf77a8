#include "bsp/face_geometry.h"

#include <algorithm>

std::vector<Vec3> FaceCorners(const BspData& bsp, const BspFace& face) {
  std::vector<Vec3> corners;
  corners.reserve(static_cast<size_t>(std::max<int32_t>(face.numEdges, 0)));
  for (int32_t i = 0; i < face.numEdges; ++i) corners.push_back(FaceCorner(bsp, face, i));
  return corners;
}

Vec3 FaceCentre(const BspData& bsp, const BspFace& face) {
  Vec3 sum{0, 0, 0};
  if (face.numEdges <= 0) return sum;
  for (int32_t i = 0; i < face.numEdges; ++i) {
    const Vec3 corner = FaceCorner(bsp, face, i);
    sum.x += corner.x;
    sum.y += corner.y;
    sum.z += corner.z;
  }
  return Vec3{sum.x / face.numEdges, sum.y / face.numEdges, sum.z / face.numEdges};
}

LitPlane LitPlaneOf(const BspData& bsp, const BspFace& face) {
  const BspPlane& plane = bsp.planes[face.planeIndex];
  LitPlane lit{Vec3{plane.normal[0], plane.normal[1], plane.normal[2]}, plane.dist};
  if (face.side != 0) {
    lit.normal = Vec3{-lit.normal.x, -lit.normal.y, -lit.normal.z};
    lit.dist = -lit.dist;
  }
  return lit;
}
