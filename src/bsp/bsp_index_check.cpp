#include "bsp/bsp_index_check.h"

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/fatal_error.h"

namespace {

void CheckFaceVertex(int32_t faceIndex, int32_t surfEdgeIndex) {
  int32_t edgeReference = bspData.surfEdges[surfEdgeIndex];
  // -INT32_MIN does not exist, so that reference can name no edge at all.
  if (edgeReference == INT32_MIN || edgeReference >= bspData.edgeCount || -edgeReference >= bspData.edgeCount) {
    FatalError("LoadBSPFile: surfedge %d (face %d) uses edge %d, but the map has %d edges", surfEdgeIndex,
               faceIndex, edgeReference, bspData.edgeCount);
  }
  int32_t edgeIndex = edgeReference >= 0 ? edgeReference : -edgeReference;
  int32_t vertex = edgeReference >= 0 ? bspData.edges[edgeIndex].v[0] : bspData.edges[edgeIndex].v[1];
  if (vertex >= bspData.vertexCount) {
    FatalError("LoadBSPFile: edge %d (surfedge %d, face %d) uses vertex %d, but the map has %d vertexes", edgeIndex,
               surfEdgeIndex, faceIndex, vertex, bspData.vertexCount);
  }
}

void CheckFace(int32_t faceIndex) {
  const BspFace& face = bspData.faces[faceIndex];
  if (face.planeIndex < 0 || face.planeIndex >= bspData.planeCount) {
    FatalError("LoadBSPFile: face %d uses plane %d, but the map has %d planes", faceIndex, face.planeIndex,
               bspData.planeCount);
  }
  if (face.texInfo < 0 || face.texInfo >= bspData.texInfoCount) {
    FatalError("LoadBSPFile: face %d uses texinfo %d, but the map has %d texinfos", faceIndex, face.texInfo,
               bspData.texInfoCount);
  }
  if (face.firstEdge < 0) {
    FatalError("LoadBSPFile: face %d starts at the negative surfedge %d", faceIndex, face.firstEdge);
  }
  if (face.numEdges < 0) {
    FatalError("LoadBSPFile: face %d has the negative edge count %d", faceIndex, face.numEdges);
  }
  int64_t end = static_cast<int64_t>(face.firstEdge) + face.numEdges;
  if (end > bspData.surfEdgeCount) {
    FatalError("LoadBSPFile: face %d uses surfedges %d to %lld, but the map has %d surfedges", faceIndex,
               face.firstEdge, static_cast<long long>(end - 1), bspData.surfEdgeCount);
  }
  for (int32_t k = 0; k < face.numEdges; ++k) CheckFaceVertex(faceIndex, face.firstEdge + k);
}

void CheckChild(int32_t nodeIndex, int32_t child, std::vector<uint8_t>& reached, std::vector<int32_t>& pending) {
  if (child >= 0) {
    if (child >= bspData.nodeCount) {
      FatalError("LoadBSPFile: node %d has child node %d, but the map has %d nodes", nodeIndex, child,
                 bspData.nodeCount);
    }
    // A node reached twice means a loop or a shared subtree: either would make
    // the line-of-sight tree endless or larger than its nodeCount elements.
    if (reached[child]) {
      FatalError("LoadBSPFile: node %d leads to node %d a second time; the node tree loops or shares nodes",
                 nodeIndex, child);
    }
    reached[child] = 1;
    pending.push_back(child);
    return;
  }
  int32_t leafIndex = -1 - child;
  if (leafIndex >= bspData.leafCount) {
    FatalError("LoadBSPFile: node %d has child leaf %d, but the map has %d leafs", nodeIndex, leafIndex,
               bspData.leafCount);
  }
  // The line-of-sight tree stores a leaf as its contents code in place of a
  // node index, so a code of 0 or more would be followed as a node.
  int32_t contents = bspData.leafs[leafIndex].contents;
  if (contents >= 0) {
    FatalError("LoadBSPFile: leaf %d (child of node %d) has contents %d, but leaf contents must be negative",
               leafIndex, nodeIndex, contents);
  }
}

// An explicit stack: a hostile tree can be as deep as it has nodes.
void CheckTree() {
  if (bspData.nodeCount <= 0) return;
  std::vector<uint8_t> reached(static_cast<size_t>(bspData.nodeCount), 0);
  std::vector<int32_t> pending{0};
  reached[0] = 1;
  while (!pending.empty()) {
    int32_t nodeIndex = pending.back();
    pending.pop_back();
    const BspNode& node = bspData.nodes[nodeIndex];
    if (node.planeIndex < 0 || node.planeIndex >= bspData.planeCount) {
      FatalError("LoadBSPFile: node %d uses plane %d, but the map has %d planes", nodeIndex, node.planeIndex,
                 bspData.planeCount);
    }
    CheckChild(nodeIndex, node.children[0], reached, pending);
    CheckChild(nodeIndex, node.children[1], reached, pending);
  }
}

}  // namespace

void CheckFollowedIndexes() {
  for (int32_t i = 0; i < bspData.faceCount; ++i) CheckFace(i);
  CheckTree();
}
