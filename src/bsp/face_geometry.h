#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/vec3.h"

// Where a face lies, from the map's tables. The face's edges, vertexes and
// plane must be valid, as the loader checks them.

// Corner i of the face (0 to numEdges - 1), in double from the file's
// single-precision values: the first vertex of edge i as the face walks it.
inline Vec3 FaceCorner(const BspData& bsp, const BspFace& face, int32_t i) {
  const int32_t e = bsp.surfEdges[face.firstEdge + i];
  const float* point = bsp.vertexes[e >= 0 ? bsp.edges[e].v[0] : bsp.edges[-e].v[1]].point;
  return Vec3{point[0], point[1], point[2]};
}

// Every corner of the face, in the order it walks them.
std::vector<Vec3> FaceCorners(const BspData& bsp, const BspFace& face);

// The area of the face's polygon: half the length of the sum of the cross
// products of a fan from its first corner; 0 when that is no finite number.
double FaceArea(const BspData& bsp, const BspFace& face);

// Whether face is one of the model's.
inline bool ModelHoldsFace(const BspModel& model, int32_t face) {
  return face >= model.firstFace && int64_t{face} < int64_t{model.firstFace} + model.numFaces;
}

// The mean of a face's corners: where a message says a face lies.
Vec3 FaceCentre(const BspData& bsp, const BspFace& face);

// The face's plane turned to the side the face shows: its normal points to
// the lit side, and dist is negated with it for a face on the back of its
// plane.
struct LitPlane {
  Vec3 normal;
  double dist;
};
LitPlane LitPlaneOf(const BspData& bsp, const BspFace& face);
