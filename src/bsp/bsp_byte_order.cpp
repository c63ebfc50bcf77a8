#include <cstdint>
#include <cstddef>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/byte_order.h"

namespace {

void Convert(int32_t& value) { value = LongFromLittleEndian(value); }
void Convert(int16_t& value) { value = static_cast<int16_t>(ShortFromLittleEndian(value)); }
void Convert(uint16_t& value) {
  value = static_cast<uint16_t>(ShortFromLittleEndian(static_cast<int16_t>(value)));
}
void Convert(float& value) { value = FloatFromLittleEndian(value); }

template <typename T, size_t N>
void Convert(T (&values)[N]) {
  for (T& value : values) Convert(value);
}

// The textures lump is bytes apart from its head: the count N and N offsets.
// The count must be read in host order, which is after its own conversion when
// loading and before it when saving.
void ConvertTextureHead(int direction) {
  if (bspData.textureDataSize == 0) return;
  int32_t* words = reinterpret_cast<int32_t*>(bspData.textureData);
  int32_t count = words[0];
  Convert(words[0]);
  if (direction == 0) count = words[0];
  // The load refuses a count that overruns the lump; this bound keeps a table
  // filled some other way from being converted past its end.
  int32_t wordsAfterCount = bspData.textureDataSize / 4 - 1;
  if (count > wordsAfterCount) count = wordsAfterCount;
  for (int32_t i = 1; i <= count; ++i) Convert(words[i]);
}

}  // namespace

void ConvertBSPByteOrder(int direction) {
  for (int32_t i = 0; i < bspData.modelCount; ++i) {
    BspModel& model = bspData.models[i];
    Convert(model.mins);
    Convert(model.maxs);
    Convert(model.origin);
    Convert(model.headNodes);
    Convert(model.visLeafCount);
    Convert(model.firstFace);
    Convert(model.numFaces);
  }
  for (int32_t i = 0; i < bspData.vertexCount; ++i) Convert(bspData.vertexes[i].point);
  for (int32_t i = 0; i < bspData.planeCount; ++i) {
    BspPlane& plane = bspData.planes[i];
    Convert(plane.normal);
    Convert(plane.dist);
    Convert(plane.type);
  }
  for (int32_t i = 0; i < bspData.texInfoCount; ++i) {
    BspTexInfo& texInfo = bspData.texInfos[i];
    Convert(texInfo.vecs[0]);
    Convert(texInfo.vecs[1]);
    Convert(texInfo.miptex);
    Convert(texInfo.flags);
  }
  for (int32_t i = 0; i < bspData.faceCount; ++i) {
    BspFace& face = bspData.faces[i];
    Convert(face.planeIndex);
    Convert(face.side);
    Convert(face.firstEdge);
    Convert(face.numEdges);
    Convert(face.texInfo);
    Convert(face.lightOffset);
  }
  for (int32_t i = 0; i < bspData.nodeCount; ++i) {
    BspNode& node = bspData.nodes[i];
    Convert(node.planeIndex);
    Convert(node.children);
    Convert(node.mins);
    Convert(node.maxs);
    Convert(node.firstFace);
    Convert(node.numFaces);
  }
  for (int32_t i = 0; i < bspData.leafCount; ++i) {
    BspLeaf& leaf = bspData.leafs[i];
    Convert(leaf.contents);
    Convert(leaf.visOffset);
    Convert(leaf.mins);
    Convert(leaf.maxs);
    Convert(leaf.firstMarkSurface);
    Convert(leaf.numMarkSurfaces);
  }
  for (int32_t i = 0; i < bspData.clipNodeCount; ++i) {
    BspClipNode& clipNode = bspData.clipNodes[i];
    Convert(clipNode.planeIndex);
    Convert(clipNode.children);
  }
  for (int32_t i = 0; i < bspData.markSurfaceCount; ++i) Convert(bspData.markSurfaces[i]);
  for (int32_t i = 0; i < bspData.surfEdgeCount; ++i) Convert(bspData.surfEdges[i]);
  for (int32_t i = 0; i < bspData.edgeCount; ++i) Convert(bspData.edges[i].v);
  ConvertTextureHead(direction);
}
