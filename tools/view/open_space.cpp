#include "open_space.h"

#include <cmath>
#include <vector>

#include "face_polygon.h"
#include "view_vector.h"

namespace {

// The face's centre lies on its own plane and may lie on others; within this
// distance of a plane the point is taken to be on it.
constexpr double kOnPlane = 0.01;

// The contents of the leaf that a point just off the face on its visible
// side lies in. On a plane, the point goes to the side the face's normal
// points to, as if moved off the face by a vanishing distance.
int32_t ContentsInFront(const BspData& bsp, const Vec3& centre, const Vec3& normal) {
  // The loader has checked the tree under node 0: every index is in range
  // and no node is reached twice, so the walk ends.
  int32_t child = 0;
  while (child >= 0) {
    const BspNode& node = bsp.nodes[child];
    const BspPlane& plane = bsp.planes[node.planeIndex];
    Vec3 planeNormal{plane.normal[0], plane.normal[1], plane.normal[2]};
    double distance = Dot(planeNormal, centre) - plane.dist;
    if (std::fabs(distance) <= kOnPlane) distance = Dot(planeNormal, normal);
    child = node.children[distance >= 0 ? 0 : 1];
  }
  return bsp.leafs[-1 - child].contents;
}

}  // namespace

bool FaceLooksIntoOpenSpace(const BspData& bsp, const BspFace& face) {
  if (bsp.nodeCount <= 0) return true;
  std::vector<Vec3> corners = FaceCorners(bsp, face);
  if (corners.empty()) return true;
  Vec3 centre{0, 0, 0};
  for (const Vec3& corner : corners) centre = Plus(centre, corner);
  centre = Times(centre, 1.0 / static_cast<double>(corners.size()));
  int32_t contents = ContentsInFront(bsp, centre, LitPlaneOf(bsp, face).normal);
  return contents != CONTENTS_SOLID && contents != CONTENTS_SKY;
}
