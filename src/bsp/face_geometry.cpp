/*
 * Turns a face's entries in the map's tables into corner points, an area, a mean point and an
 * oriented plane. FaceCentre and, through FaceCorners, FaceArea both take their points from
 * FaceCorner, so they see the corners in the same order. LitPlaneOf reads the plane table alone.
 */
#include "bsp/face_geometry.h"

#include <algorithm>
#include <cmath>

std::vector<Vec3> FaceCorners(const BspData& bsp, const BspFace& face) {
  std::vector<Vec3> corners;
  corners.reserve(static_cast<size_t>(std::max<int32_t>(face.numEdges, 0)));
  for (int32_t i = 0; i < face.numEdges; ++i) corners.push_back(FaceCorner(bsp, face, i));
  return corners;
}

double FaceArea(const BspData& bsp, const BspFace& face) {
  const std::vector<Vec3> corners = FaceCorners(bsp, face);
  Vec3 sum{0, 0, 0};
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    // Crosses are added as vectors before the length is taken, so triangles outside a concave
    // outline subtract. Corners 0 to 3 give triangles (0,1,2) and (0,2,3).
    const Vec3 cross = Vec3Cross(Vec3Subtract(corners[i], corners[0]), Vec3Subtract(corners[i + 1], corners[0]));
    sum = Vec3{sum.x + cross.x, sum.y + cross.y, sum.z + cross.z};
  }
  const double area = Vec3Length(sum) / 2;
  return std::isfinite(area) ? area : 0;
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
