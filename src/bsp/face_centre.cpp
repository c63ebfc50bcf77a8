/*
 * Averages the starting vertices of a face's edges.
 */
#include "bsp/face_centre.h"

Vec3 FaceCentre(const BspData& bsp, const BspFace& face) {
  Vec3 sum{0, 0, 0};
  // Avoids dividing by zero.
  if (face.numEdges <= 0) return sum;
  for (int32_t i = 0; i < face.numEdges; ++i) {
    const int32_t e = bsp.surfEdges[face.firstEdge + i];
    // The sign picks the end: 5 reads edges[5].v[0], -5 reads edges[5].v[1].
    const float* point = bsp.vertexes[e >= 0 ? bsp.edges[e].v[0] : bsp.edges[-e].v[1]].point;
    sum.x += point[0];
    sum.y += point[1];
    sum.z += point[2];
  }
  return Vec3{sum.x / face.numEdges, sum.y / face.numEdges, sum.z / face.numEdges};
}
