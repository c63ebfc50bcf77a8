#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "bsp/bsp_data.h"

// Builds tiny maps for the viewer's unit tests.

// An empty map with the world model, which holds no faces yet.
inline BspDataPtr NewTestMap() {
  BspDataPtr bsp = NewBspData();
  bsp->modelCount = 1;
  return bsp;
}

inline int AddTestPlane(BspData& bsp, float nx, float ny, float nz, float dist) {
  BspPlane& plane = bsp.planes[bsp.planeCount];
  plane = {{nx, ny, nz}, dist, 3};
  return bsp.planeCount++;
}

inline int AddTestTexInfo(BspData& bsp, const float s[4], const float t[4], int32_t flags = 0) {
  BspTexInfo& texInfo = bsp.texInfos[bsp.texInfoCount];
  std::memcpy(texInfo.vecs[0], s, sizeof texInfo.vecs[0]);
  std::memcpy(texInfo.vecs[1], t, sizeof texInfo.vecs[1]);
  texInfo.miptex = 0;
  texInfo.flags = flags;
  return bsp.texInfoCount++;
}

// A face through the given corners, wound as listed; corner k becomes the
// vertex of the k-th surfedge. Odd corners are reached through reversed
// edges so that both kinds of surfedge are exercised. The face joins model 0.
inline int AddTestFace(BspData& bsp, const std::vector<Vec3>& corners, int plane, int side, int texInfo,
                       std::vector<uint8_t> styles = {255, 255, 255, 255}, int32_t lightOffset = -1) {
  BspFace& face = bsp.faces[bsp.faceCount];
  face.planeIndex = static_cast<int16_t>(plane);
  face.side = static_cast<int16_t>(side);
  face.firstEdge = bsp.surfEdgeCount;
  face.numEdges = static_cast<int16_t>(corners.size());
  face.texInfo = static_cast<int16_t>(texInfo);
  for (int k = 0; k < 4; k++) face.styles[k] = k < static_cast<int>(styles.size()) ? styles[k] : 255;
  face.lightOffset = lightOffset;
  int firstVertex = bsp.vertexCount;
  for (const Vec3& corner : corners) {
    bsp.vertexes[bsp.vertexCount++] = {
        {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z)}};
  }
  for (size_t k = 0; k < corners.size(); k++) {
    uint16_t here = static_cast<uint16_t>(firstVertex + k);
    uint16_t next = static_cast<uint16_t>(firstVertex + (k + 1) % corners.size());
    int32_t edge = bsp.edgeCount++;
    if (k % 2 == 0) {
      bsp.edges[edge] = {{here, next}};
      bsp.surfEdges[bsp.surfEdgeCount++] = edge;
    } else {
      bsp.edges[edge] = {{next, here}};
      bsp.surfEdges[bsp.surfEdgeCount++] = -edge;
    }
  }
  bsp.models[0].numFaces = bsp.faceCount + 1;
  return bsp.faceCount++;
}

inline int32_t AddTestLightData(BspData& bsp, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t>& light = bsp.lightBytes();
  while (light.size() % 4 != 0) light.push_back(0);
  const int32_t offset = static_cast<int32_t>(light.size());
  light.insert(light.end(), bytes.begin(), bytes.end());
  return offset;
}
