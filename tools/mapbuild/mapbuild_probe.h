#pragma once

// Test helpers for maps made by lumo-mapbuild: run the builder on a scene
// text and look into the tables that LoadBSPFile filled. Header only, for the
// whole-program tests in tests/.

#include <array>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "program_support.h"

struct BuiltMap {
  ProgramResult run;
  std::string scenePath;
  std::string mapPath;
};

inline BuiltMap BuildSceneMap(const std::string& sceneText, const std::string& directory = MakeTempDir()) {
  BuiltMap built;
  built.scenePath = directory + "/scene.txt";
  built.mapPath = directory + "/scene.bsp";
  WriteFileBytes(built.scenePath, sceneText);
  built.run = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {built.scenePath, built.mapPath});
  return built;
}

// The leaf of node 0's tree that holds the point; a point on a plane goes to
// the front.
inline int LeafAt(const std::array<double, 3>& point) {
  int child = 0;
  while (child >= 0) {
    const BspNode& node = bspData.nodes[child];
    const BspPlane& plane = bspData.planes[node.planeIndex];
    double distance = plane.normal[0] * point[0] + plane.normal[1] * point[1] + plane.normal[2] * point[2] - plane.dist;
    child = node.children[distance >= 0 ? 0 : 1];
  }
  return -1 - child;
}

inline bool SolidAt(const std::array<double, 3>& point) {
  return bspData.leafs[LeafAt(point)].contents == CONTENTS_SOLID;
}

inline std::vector<std::array<double, 3>> FaceVertices(int faceIndex) {
  const BspFace& face = bspData.faces[faceIndex];
  std::vector<std::array<double, 3>> points;
  for (int k = 0; k < face.numEdges; ++k) {
    int32_t e = bspData.surfEdges[face.firstEdge + k];
    int vertex = e >= 0 ? bspData.edges[e].v[0] : bspData.edges[-e].v[1];
    const float* p = bspData.vertexes[vertex].point;
    points.push_back({p[0], p[1], p[2]});
  }
  return points;
}

// The face's unit normal on its visible side.
inline std::array<double, 3> FaceNormal(int faceIndex) {
  const BspFace& face = bspData.faces[faceIndex];
  const BspPlane& plane = bspData.planes[face.planeIndex];
  double sign = face.side ? -1 : 1;
  return {sign * plane.normal[0], sign * plane.normal[1], sign * plane.normal[2]};
}

inline std::array<double, 3> FaceCentre(int faceIndex) {
  std::array<double, 3> centre{0, 0, 0};
  std::vector<std::array<double, 3>> points = FaceVertices(faceIndex);
  for (const auto& p : points) {
    for (int axis = 0; axis < 3; ++axis) centre[axis] += p[axis] / points.size();
  }
  return centre;
}

// The point at distance along the face's visible normal from its centre.
inline std::array<double, 3> InFrontOfFace(int faceIndex, double distance) {
  std::array<double, 3> centre = FaceCentre(faceIndex), normal = FaceNormal(faceIndex);
  for (int axis = 0; axis < 3; ++axis) centre[axis] += distance * normal[axis];
  return centre;
}

// Texture coordinate (s for axis 0, t for axis 1) of a point on the face.
inline double TextureCoordinate(int faceIndex, int axis, const std::array<double, 3>& point) {
  const float* vec = bspData.texInfos[bspData.faces[faceIndex].texInfo].vecs[axis];
  return point[0] * vec[0] + point[1] * vec[1] + point[2] * vec[2] + vec[3];
}
