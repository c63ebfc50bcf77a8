#pragma once

// Test helpers for maps made by lumo-mapbuild: run the builder on a scene
// text and look into the tables of the map that LoadBSPFile filled. Header
// only.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "lighting/face_light_work.h"
#include "program_support.h"

struct BuiltMap {
  ProgramResult run;
  std::string scenePath;
  std::string mapPath;
  // The log lumo writes beside the map: its ".bsp" replaced by ".log".
  std::string logPath() const { return mapPath.substr(0, mapPath.size() - 4) + ".log"; }
};

inline BuiltMap BuildSceneMap(const std::string& sceneText, const std::string& directory = MakeTempDir()) {
  BuiltMap built;
  built.scenePath = directory + "/scene.txt";
  built.mapPath = directory + "/scene.bsp";
  WriteFileBytes(built.scenePath, sceneText);
  built.run = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {built.scenePath, built.mapPath});
  return built;
}

// The leaf of the tree from node head (node 0: the world's) that holds the
// point; a point on a plane goes to the front.
inline int LeafAt(const BspData& bsp, const std::array<double, 3>& point, int head = 0) {
  int child = head;
  while (child >= 0) {
    const BspNode& node = bsp.nodes[child];
    const BspPlane& plane = bsp.planes[node.planeIndex];
    double distance = plane.normal[0] * point[0] + plane.normal[1] * point[1] + plane.normal[2] * point[2] - plane.dist;
    child = node.children[distance >= 0 ? 0 : 1];
  }
  return -1 - child;
}

inline bool SolidAt(const BspData& bsp, const std::array<double, 3>& point) {
  return bsp.leafs[LeafAt(bsp, point)].contents == CONTENTS_SOLID;
}

inline std::vector<std::array<double, 3>> FaceVertices(const BspData& bsp, int faceIndex) {
  const BspFace& face = bsp.faces[faceIndex];
  std::vector<std::array<double, 3>> points;
  for (int k = 0; k < face.numEdges; ++k) {
    int32_t e = bsp.surfEdges[face.firstEdge + k];
    int vertex = e >= 0 ? bsp.edges[e].v[0] : bsp.edges[-e].v[1];
    const float* p = bsp.vertexes[vertex].point;
    points.push_back({p[0], p[1], p[2]});
  }
  return points;
}

// The face's unit normal on its visible side.
inline std::array<double, 3> FaceNormal(const BspData& bsp, int faceIndex) {
  const BspFace& face = bsp.faces[faceIndex];
  const BspPlane& plane = bsp.planes[face.planeIndex];
  double sign = face.side ? -1 : 1;
  return {sign * plane.normal[0], sign * plane.normal[1], sign * plane.normal[2]};
}

inline std::array<double, 3> FaceCentre(const BspData& bsp, int faceIndex) {
  std::array<double, 3> centre{0, 0, 0};
  std::vector<std::array<double, 3>> points = FaceVertices(bsp, faceIndex);
  for (const auto& p : points) {
    for (int axis = 0; axis < 3; ++axis) centre[axis] += p[axis] / points.size();
  }
  return centre;
}

// The point at distance along the face's visible normal from its centre.
inline std::array<double, 3> InFrontOfFace(const BspData& bsp, int faceIndex, double distance) {
  std::array<double, 3> centre = FaceCentre(bsp, faceIndex), normal = FaceNormal(bsp, faceIndex);
  for (int axis = 0; axis < 3; ++axis) centre[axis] += distance * normal[axis];
  return centre;
}

// Texture coordinate (s for axis 0, t for axis 1) of a point on the face.
inline double TextureCoordinate(const BspData& bsp, int faceIndex, int axis, const std::array<double, 3>& point) {
  const float* vec = bsp.texInfos[bsp.faces[faceIndex].texInfo].vecs[axis];
  return point[0] * vec[0] + point[1] * vec[1] + point[2] * vec[2] + vec[3];
}

// The face on the plane axis = coordinate that looks toward +axis (facesFront)
// or -axis and holds the point; -1 when there is none.
inline int FaceHolding(const BspData& bsp, int axis, double coordinate, bool facesFront,
                       const std::array<double, 3>& point) {
  for (int f = 0; f < bsp.faceCount; ++f) {
    const BspFace& face = bsp.faces[f];
    const BspPlane& plane = bsp.planes[face.planeIndex];
    if (plane.type != axis || plane.dist != coordinate || (face.side == 0) != facesFront) continue;
    std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (const auto& p : FaceVertices(bsp, f)) {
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

// The light-map grid lumo lays out for a face, from lumo's own measurement,
// so that the probes read the light maps where lumo wrote them.
struct LightGrid {
  bool valid;  // false when lumo would refuse the face's extents
  int32_t origin[2];
  int32_t size[2];  // columns, rows
};

inline LightGrid LightGridOf(const BspData& bsp, int faceIndex) {
  LightGrid grid{};
  double low[2];
  double high[2];
  int64_t span[2];
  if (!MeasureTextureBounds(bsp, bsp.faces[faceIndex], low, high)) return grid;
  if (!LuxelGridOf(low, high, grid.origin, span)) return grid;
  for (int axis = 0; axis < 2; ++axis) {
    if (span[axis] < 0 || span[axis] > INT32_MAX - 1) return grid;
    grid.size[axis] = static_cast<int32_t>(span[axis]) + 1;
  }
  grid.valid = true;
  return grid;
}

// The byte of the face's light map number slot at the luxel nearest the
// point; -1 when the face has no usable grid or its light data does not hold
// that luxel.
inline int LuxelAt(const BspData& bsp, int faceIndex, const std::array<double, 3>& point, int slot = 0) {
  const BspFace& face = bsp.faces[faceIndex];
  LightGrid grid = LightGridOf(bsp, faceIndex);
  if (!grid.valid || face.lightOffset < 0) return -1;
  int64_t cell[2];
  for (int axis = 0; axis < 2; ++axis) {
    cell[axis] = std::lround(TextureCoordinate(bsp, faceIndex, axis, point) / 16) - grid.origin[axis];
    cell[axis] = std::max<int64_t>(0, std::min<int64_t>(cell[axis], grid.size[axis] - 1));
  }
  int64_t luxels = int64_t{grid.size[0]} * grid.size[1];
  int64_t index = face.lightOffset + slot * luxels + cell[1] * grid.size[0] + cell[0];
  if (index >= bsp.lightDataSize()) return -1;
  return bsp.lightData()[index];
}
