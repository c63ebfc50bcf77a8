/*
 * Follows the references of faces and of the node tree through the loaded tables and returns an
 * error for the first one that cannot be followed. Each face is tested itself, then through its
 * surfedges to edges and vertexes. The tree walk starts at node 0 and shares two lists between its
 * two functions: one byte per node for what was reached, and a stack of nodes still to visit. Each
 * range is tested before the index is used, so the order of the tests matters. The tables are only
 * read.
 */
#include "bsp/bsp_index_check.h"

#include <cstdint>
#include <vector>

namespace {

Status CheckFaceVertex(const BspData& bsp, int32_t faceIndex, int32_t surfEdgeIndex) {
  // The surfedge index is used unchecked here: CheckFace has already compared the whole range of
  // the face with surfEdgeCount.
  int32_t edgeReference = bsp.surfEdges[surfEdgeIndex];
  // -INT32_MIN does not exist, so that reference can name no edge at all.
  if (edgeReference == INT32_MIN || edgeReference >= bsp.edgeCount || -edgeReference >= bsp.edgeCount) {
    return Status::Error("LoadBSPFile: surfedge %d (face %d) uses edge %d, but the map has %d edges",
                         surfEdgeIndex, faceIndex, edgeReference, bsp.edgeCount);
  }
  int32_t edgeIndex = edgeReference >= 0 ? edgeReference : -edgeReference;
  // The sign picks the end of the edge: 2 takes v[0] of edge 2, -3 takes v[1] of edge 3. The other
  // end is not looked at. v is unsigned, so only the upper limit needs a test.
  int32_t vertex = edgeReference >= 0 ? bsp.edges[edgeIndex].v[0] : bsp.edges[edgeIndex].v[1];
  if (vertex >= bsp.vertexCount) {
    return Status::Error("LoadBSPFile: edge %d (surfedge %d, face %d) uses vertex %d, but the map has %d vertexes",
                         edgeIndex, surfEdgeIndex, faceIndex, vertex, bsp.vertexCount);
  }
  return Status();
}

Status CheckFace(const BspData& bsp, int32_t faceIndex) {
  const BspFace& face = bsp.faces[faceIndex];
  if (face.planeIndex < 0 || face.planeIndex >= bsp.planeCount) {
    return Status::Error("LoadBSPFile: face %d uses plane %d, but the map has %d planes", faceIndex,
                         face.planeIndex, bsp.planeCount);
  }
  if (face.texInfo < 0 || face.texInfo >= bsp.texInfoCount) {
    return Status::Error("LoadBSPFile: face %d uses texinfo %d, but the map has %d texinfos", faceIndex,
                         face.texInfo, bsp.texInfoCount);
  }
  if (face.firstEdge < 0) {
    return Status::Error("LoadBSPFile: face %d starts at the negative surfedge %d", faceIndex, face.firstEdge);
  }
  if (face.numEdges < 0) {
    return Status::Error("LoadBSPFile: face %d has the negative edge count %d", faceIndex, face.numEdges);
  }
  // Added in 64 bits: firstEdge 2147483647 with 3 edges ends at 2147483650, where a 32-bit sum
  // would overflow.
  int64_t end = static_cast<int64_t>(face.firstEdge) + face.numEdges;
  if (end > bsp.surfEdgeCount) {
    return Status::Error("LoadBSPFile: face %d uses surfedges %d to %lld, but the map has %d surfedges", faceIndex,
                         face.firstEdge, static_cast<long long>(end - 1), bsp.surfEdgeCount);
  }
  for (int32_t k = 0; k < face.numEdges; ++k) {
    if (Status s = CheckFaceVertex(bsp, faceIndex, face.firstEdge + k); !s.ok()) return s;
  }
  return Status();
}

Status CheckChild(const BspData& bsp, int32_t nodeIndex, int32_t child, std::vector<uint8_t>& reached,
                  std::vector<int32_t>& pending) {
  if (child >= 0) {
    if (child >= bsp.nodeCount) {
      return Status::Error("LoadBSPFile: node %d has child node %d, but the map has %d nodes", nodeIndex, child,
                           bsp.nodeCount);
    }
    // A node reached twice means a loop or a shared subtree: either would make
    // the line-of-sight tree endless or larger than its nodeCount elements.
    if (reached[child]) {
      return Status::Error(
          "LoadBSPFile: node %d leads to node %d a second time; the node tree loops or shares nodes", nodeIndex,
          child);
    }
    // Marked when pushed, not when visited, so a node enters the stack at most once and a node
    // named by both children of one parent is caught at the second.
    reached[child] = 1;
    pending.push_back(child);
    return Status();
  }
  // Child -1 is leaf 0 and -32768 is leaf 32767, so the result is never negative and one upper
  // test is enough.
  int32_t leafIndex = -1 - child;
  if (leafIndex >= bsp.leafCount) {
    return Status::Error("LoadBSPFile: node %d has child leaf %d, but the map has %d leafs", nodeIndex, leafIndex,
                         bsp.leafCount);
  }
  // The line-of-sight tree stores a leaf as its contents code in place of a
  // node index, so a code of 0 or more would be followed as a node.
  int32_t contents = bsp.leafs[leafIndex].contents;
  if (contents >= 0) {
    return Status::Error(
        "LoadBSPFile: leaf %d (child of node %d) has contents %d, but leaf contents must be negative", leafIndex,
        nodeIndex, contents);
  }
  return Status();
}

// An explicit stack: a hostile tree can be as deep as it has nodes.
Status CheckTree(const BspData& bsp) {
  // Without nodes there is no root, and reached[0] below would lie outside an empty vector.
  if (bsp.nodeCount <= 0) return Status();
  std::vector<uint8_t> reached(static_cast<size_t>(bsp.nodeCount), 0);
  std::vector<int32_t> pending{0};
  // The root is marked by hand because no parent pushes it; a child link back to node 0 then
  // counts as a second visit.
  reached[0] = 1;
  while (!pending.empty()) {
    int32_t nodeIndex = pending.back();
    pending.pop_back();
    const BspNode& node = bsp.nodes[nodeIndex];
    if (node.planeIndex < 0 || node.planeIndex >= bsp.planeCount) {
      return Status::Error("LoadBSPFile: node %d uses plane %d, but the map has %d planes", nodeIndex,
                           node.planeIndex, bsp.planeCount);
    }
    // A fault in child 0 is reported before one in child 1. The stack returns the last push first,
    // so the walk goes down child 1 before child 0.
    if (Status s = CheckChild(bsp, nodeIndex, node.children[0], reached, pending); !s.ok()) return s;
    if (Status s = CheckChild(bsp, nodeIndex, node.children[1], reached, pending); !s.ok()) return s;
  }
  return Status();
}

}  // namespace

Status CheckFollowedIndexes(const BspData& bsp) {
  for (int32_t i = 0; i < bsp.faceCount; ++i) {
    if (Status s = CheckFace(bsp, i); !s.ok()) return s;
  }
  return CheckTree(bsp);
}
