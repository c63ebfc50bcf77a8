#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// Finds the face on which a line stopped: the line-of-sight tree tells where
// a line enters solid, not which face it met there. The faces are filed in a
// grid of cubes by their boxes, so a look-up reads only the few faces near
// the point, however large the map.
class FaceLocator {
 public:
  // Files the given faces (their polygons as the map's vertices give them).
  // A face whose polygon is degenerate, not finite, or would fill more than
  // a few thousand cubes is left out and never found. Throws std::bad_alloc.
  void File(const BspData& bsp, const std::vector<int32_t>& faces);

  // The filed face that holds point on its plane and within its edges (both
  // within a small margin for the rounding of the line's walk) and whose lit
  // side faces a line travelling along travel; the lowest index when several
  // do. -1 when none.
  int32_t FaceAt(const Vec3& point, const Vec3& travel) const;

 private:
  struct Polygon {
    int32_t face;
    Vec3 normal;  // toward the lit side
    double dist;
    int32_t firstEdge;  // in edges_
    int32_t edgeCount;
  };
  // Inside the polygon, a point's distance from each edge's plane is not
  // below 0.
  struct EdgePlane {
    Vec3 normal;
    double dist;
  };

  std::vector<Polygon> polygons_;
  std::vector<EdgePlane> edges_;
  // (cube, polygon), sorted: a cube's polygons lie side by side, in face order.
  std::vector<std::pair<uint64_t, int32_t>> cubes_;
};
