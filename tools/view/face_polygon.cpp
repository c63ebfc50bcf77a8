#include "face_polygon.h"

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"

std::vector<Vec3> FaceCorners(const BspFace& face) {
  std::vector<Vec3> corners;
  corners.reserve(face.numEdges > 0 ? face.numEdges : 0);
  for (int i = 0; i < face.numEdges; i++) {
    int32_t edge = bspData.surfEdges[face.firstEdge + i];
    int vertex = edge >= 0 ? bspData.edges[edge].v[0] : bspData.edges[-edge].v[1];
    const float* point = bspData.vertexes[vertex].point;
    corners.push_back({point[0], point[1], point[2]});
  }
  return corners;
}

FacePlane PlaneOfFace(const BspFace& face) {
  const BspPlane& plane = bspData.planes[face.planeIndex];
  FacePlane result{{plane.normal[0], plane.normal[1], plane.normal[2]}, plane.dist};
  if (face.side != 0) {
    result.normal = {-result.normal.x, -result.normal.y, -result.normal.z};
    result.dist = -result.dist;
  }
  return result;
}

void CheckWorldModel() {
  if (bspData.modelCount < 1) FatalError("The map has no models, so there is no world to draw");
  const BspModel& world = bspData.models[0];
  if (world.firstFace < 0 || world.numFaces < 0 ||
      static_cast<int64_t>(world.firstFace) + world.numFaces > bspData.faceCount) {
    FatalError("Model 0 uses %d faces from face %d, but the map has %d faces", world.numFaces,
               world.firstFace, bspData.faceCount);
  }
}
