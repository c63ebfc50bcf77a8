#pragma once

// For the tests: one face written into a map's tables with its vertices,
// edges and texture axes, and the workspace set up the way the face's
// light-map assembly sets it before the grid steps run.

#include <array>
#include <cstring>
#include <vector>

#include "bsp/bsp_data.h"
#include "lighting/face_light_work.h"

struct GridFace {
  std::vector<std::array<float, 3>> vertices;  // the polygon, in order
  float vecs[2][4];
  Vec3 normal;  // of the plane
  double dist;
  bool backSide = false;
};

// Every other edge is stored reversed and referred to by a negative surfedge,
// so both ways of reading a vertex are used. Edge 0 stays unused: -0 is 0.
inline void SetUpGridFace(BspData& bsp, const GridFace& g, FaceLightWork& work) {
  bsp.texInfoCount = 1;
  std::memcpy(bsp.texInfos[0].vecs, g.vecs, sizeof g.vecs);
  const int32_t n = static_cast<int32_t>(g.vertices.size());
  const int32_t firstVertex = bsp.vertexCount;
  for (const auto& v : g.vertices) {
    bsp.vertexes[bsp.vertexCount++] = BspVertex{{v[0], v[1], v[2]}};
  }
  if (bsp.edgeCount == 0) bsp.edgeCount = 1;
  BspFace& face = bsp.faces[bsp.faceCount];
  face = BspFace{};
  face.firstEdge = bsp.surfEdgeCount;
  face.numEdges = static_cast<int16_t>(n);
  face.texInfo = 0;
  face.side = g.backSide ? 1 : 0;
  for (int32_t i = 0; i < n; ++i) {
    uint16_t from = static_cast<uint16_t>(firstVertex + i), to = static_cast<uint16_t>(firstVertex + (i + 1) % n);
    int32_t edge = bsp.edgeCount++;
    if (i % 2 == 0) {
      bsp.edges[edge] = BspEdge{{from, to}};
      bsp.surfEdges[bsp.surfEdgeCount++] = edge;
    } else {
      bsp.edges[edge] = BspEdge{{to, from}};
      bsp.surfEdges[bsp.surfEdgeCount++] = -edge;
    }
  }

  std::memset(&work, 0, sizeof work);
  work.faceIndex = bsp.faceCount++;
  work.face = &face;
  work.planeNormal = g.normal;
  work.planeDist = g.dist;
  if (g.backSide) {
    work.planeNormal = Vec3{-g.normal.x, -g.normal.y, -g.normal.z};
    work.planeDist = -g.dist;
  }
}

// A floor polygon at z = 0 spanning [x0, x1] x [y0, y1], textured with the
// plain world axes and the given offsets.
inline GridFace FloorFace(float x0, float y0, float x1, float y1, float sOffset = 0, float tOffset = 0) {
  GridFace g{{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}},
             {{1, 0, 0, sOffset}, {0, 1, 0, tOffset}},
             {0, 0, 1},
             0};
  return g;
}
