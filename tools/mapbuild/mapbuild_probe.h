#pragma once

// Test helpers for maps made by lumo-mapbuild: run the builder on a scene
// text and look into the tables that LoadBSPFile filled. Header only, for the
// whole-program tests in tests/.

#include <algorithm>
#include <array>
#include <cmath>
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

// The face on the plane axis = coordinate that looks toward +axis (facesFront)
// or -axis and holds the point; -1 when there is none.
inline int FaceHolding(int axis, double coordinate, bool facesFront, const std::array<double, 3>& point) {
  for (int f = 0; f < bspData.faceCount; ++f) {
    const BspFace& face = bspData.faces[f];
    const BspPlane& plane = bspData.planes[face.planeIndex];
    if (plane.type != axis || plane.dist != coordinate || (face.side == 0) != facesFront) continue;
    std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (const auto& p : FaceVertices(f)) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    }
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      if (k != axis && (point[k] < low[k] || point[k] > high[k])) inside = false;
    }
    if (inside) return f;
  }
  return -1;
}

// lumo's light-map grid of a face: one luxel every 16 texture units from
// floor(lowest coordinate / 16) to ceil(highest / 16), on s and on t.
struct LightGrid {
  int origin[2];
  int size[2];  // columns, rows
};

inline LightGrid LightGridOf(int faceIndex) {
  LightGrid grid{};
  for (int axis = 0; axis < 2; ++axis) {
    double low = 999999, high = -99999;
    for (const auto& p : FaceVertices(faceIndex)) {
      low = std::min(low, TextureCoordinate(faceIndex, axis, p));
      high = std::max(high, TextureCoordinate(faceIndex, axis, p));
    }
    grid.origin[axis] = static_cast<int>(std::floor(low / 16));
    grid.size[axis] = static_cast<int>(std::ceil(high / 16)) - grid.origin[axis] + 1;
  }
  return grid;
}

// The byte of the face's light map number slot at the luxel nearest the point.
inline int LuxelAt(int faceIndex, const std::array<double, 3>& point, int slot = 0) {
  const BspFace& face = bspData.faces[faceIndex];
  LightGrid grid = LightGridOf(faceIndex);
  int cell[2];
  for (int axis = 0; axis < 2; ++axis) {
    cell[axis] = static_cast<int>(std::lround(TextureCoordinate(faceIndex, axis, point) / 16)) - grid.origin[axis];
    cell[axis] = std::max(0, std::min(cell[axis], grid.size[axis] - 1));
  }
  int index = face.lightOffset + slot * grid.size[0] * grid.size[1] + cell[1] * grid.size[0] + cell[0];
  return bspData.lightData[index];
}
