#include "face_polygon.h"

std::vector<Vec3> FaceCorners(const BspData& bsp, const BspFace& face) {
  std::vector<Vec3> corners;
  corners.reserve(face.numEdges > 0 ? face.numEdges : 0);
  for (int i = 0; i < face.numEdges; i++) {
    int32_t edge = bsp.surfEdges[face.firstEdge + i];
    int vertex = edge >= 0 ? bsp.edges[edge].v[0] : bsp.edges[-edge].v[1];
    const float* point = bsp.vertexes[vertex].point;
    corners.push_back({point[0], point[1], point[2]});
  }
  return corners;
}

FacePlane PlaneOfFace(const BspData& bsp, const BspFace& face) {
  const BspPlane& plane = bsp.planes[face.planeIndex];
  FacePlane result{{plane.normal[0], plane.normal[1], plane.normal[2]}, plane.dist};
  if (face.side != 0) {
    result.normal = {-result.normal.x, -result.normal.y, -result.normal.z};
    result.dist = -result.dist;
  }
  return result;
}

Status CheckWorldModel(const BspData& bsp) {
  if (bsp.modelCount < 1) return Status::Error("The map has no models, so there is no world to draw");
  const BspModel& world = bsp.models[0];
  if (world.firstFace < 0 || world.numFaces < 0 ||
      static_cast<int64_t>(world.firstFace) + world.numFaces > bsp.faceCount) {
    return Status::Error("Model 0 uses %d faces from face %d, but the map has %d faces", world.numFaces,
                         world.firstFace, bsp.faceCount);
  }
  return Status();
}
