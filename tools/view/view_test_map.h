/*
 * Fills the global bspData by appending to its tables, so that a test can assemble a map by hand.
 * ClearTestMap comes first, as the other helpers append at the current counts. Planes, texinfos
 * and light data are added before the faces that use them, because each helper returns the index
 * or offset that AddTestFace takes.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "bsp/bsp_data.h"

// Builds tiny maps straight into bspData for the viewer's unit tests.

inline void ClearTestMap() {
  std::memset(&bspData, 0, sizeof bspData);
  // One model exists from the start, with its first face at 0 from the memset, ready for
  // AddTestFace to extend.
  bspData.modelCount = 1;
}

inline int AddTestPlane(float nx, float ny, float nz, float dist) {
  BspPlane& plane = bspData.planes[bspData.planeCount];
  plane = {{nx, ny, nz}, dist, 3};
  return bspData.planeCount++;
}

inline int AddTestTexInfo(const float s[4], const float t[4], int32_t flags = 0) {
  BspTexInfo& texInfo = bspData.texInfos[bspData.texInfoCount];
  std::memcpy(texInfo.vecs[0], s, sizeof texInfo.vecs[0]);
  std::memcpy(texInfo.vecs[1], t, sizeof texInfo.vecs[1]);
  texInfo.miptex = 0;
  texInfo.flags = flags;
  return bspData.texInfoCount++;
}

// A face through the given corners, wound as listed; corner k becomes the
// vertex of the k-th surfedge. Odd corners are reached through reversed
// edges so that both kinds of surfedge are exercised. The face joins model 0.
inline int AddTestFace(const std::vector<Vec3>& corners, int plane, int side, int texInfo,
                       std::vector<uint8_t> styles = {255, 255, 255, 255}, int32_t lightOffset = -1) {
  BspFace& face = bspData.faces[bspData.faceCount];
  face.planeIndex = static_cast<int16_t>(plane);
  face.side = static_cast<int16_t>(side);
  face.firstEdge = bspData.surfEdgeCount;
  face.numEdges = static_cast<int16_t>(corners.size());
  face.texInfo = static_cast<int16_t>(texInfo);
  // Missing styles are filled with 255: a list of {0} gives 0, 255, 255, 255.
  for (int k = 0; k < 4; k++) face.styles[k] = k < static_cast<int>(styles.size()) ? styles[k] : 255;
  face.lightOffset = lightOffset;
  int firstVertex = bspData.vertexCount;
  for (const Vec3& corner : corners) {
    bspData.vertexes[bspData.vertexCount++] = {
        {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z)}};
  }
  for (size_t k = 0; k < corners.size(); k++) {
    uint16_t here = static_cast<uint16_t>(firstVertex + k);
    // The modulo closes the loop: with four corners, the last edge runs from corner 3 back to
    // corner 0.
    uint16_t next = static_cast<uint16_t>(firstVertex + (k + 1) % corners.size());
    int32_t edge = bspData.edgeCount++;
    if (k % 2 == 0) {
      bspData.edges[edge] = {{here, next}};
      bspData.surfEdges[bspData.surfEdgeCount++] = edge;
    } else {
      bspData.edges[edge] = {{next, here}};
      // A negative surfedge means the edge is walked from its second vertex to its first, so the
      // swapped pair still starts at here. Edge 0 has no negative form, but it is only ever made
      // for k = 0 of the first face, which takes the forward branch.
      bspData.surfEdges[bspData.surfEdgeCount++] = -edge;
    }
  }
  // Model 0 covers every face added so far; the + 1 counts this one, as faceCount rises only in
  // the return.
  bspData.models[0].numFaces = bspData.faceCount + 1;
  return bspData.faceCount++;
}

inline int32_t AddTestLightData(const std::vector<uint8_t>& bytes) {
  while (bspData.lightDataSize % 4 != 0) bspData.lightData[bspData.lightDataSize++] = 0;
  // Taken after the padding, so it is a multiple of 4: with 5 bytes present, three zeros are added
  // and the new data starts at 8.
  int32_t offset = bspData.lightDataSize;
  std::memcpy(bspData.lightData + offset, bytes.data(), bytes.size());
  bspData.lightDataSize += static_cast<int32_t>(bytes.size());
  return offset;
}
