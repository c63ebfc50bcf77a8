#include "lighting/trace_tree.h"

#include <vector>

#include "bsp/bsp_format.h"

namespace {

// A BSP node still to be copied, and the slot of its parent that must learn
// the element it lands in.
struct PendingNode {
  int32_t bspNode;
  int32_t* parentSlot;  // null for the root
};

}  // namespace

Status BuildTraceTree(const BspData& bsp, TraceTree& tree, Reporter& reporter) {
  const int32_t nodeCount = bsp.nodeCount;
  if (Status s = reporter.CountMemory(nodeCount * static_cast<int32_t>(sizeof(TraceNode))); !s.ok()) return s;
  tree.nodes.assign(nodeCount > 0 ? static_cast<size_t>(nodeCount) : 0, TraceNode{});
  tree.nodeCount = 0;
  if (nodeCount <= 0) return Status();

  // A hostile tree can be as deep as it has nodes, so the walk keeps its own
  // stack. Pushing the back child under the front child pops the nodes in
  // exactly the order a recursive front-then-back walk would number them.
  std::vector<PendingNode> pending;
  pending.reserve(64);
  pending.push_back(PendingNode{0, nullptr});
  while (!pending.empty()) {
    PendingNode next = pending.back();
    pending.pop_back();
    // The loader refuses loops and shared subtrees; this keeps a hand-made
    // table from writing past the array all the same.
    if (tree.nodeCount >= nodeCount) {
      return Status::Error("BuildTraceTree: the node tree reaches more than %d nodes", nodeCount);
    }
    const int32_t element = tree.nodeCount++;
    if (next.parentSlot) *next.parentSlot = element;

    const BspNode& node = bsp.nodes[next.bspNode];
    const BspPlane& plane = bsp.planes[node.planeIndex];
    TraceNode& out = tree.nodes[element];
    out.type = plane.type;
    out.normal = Vec3{plane.normal[0], plane.normal[1], plane.normal[2]};
    out.dist = plane.dist;
    for (int side = 0; side < 2; ++side) {
      int32_t child = node.children[side];
      if (child < 0) {
        out.children[side] = bsp.leafs[-1 - child].contents;
        tree.anySky = tree.anySky || out.children[side] == CONTENTS_SKY;
      }
    }
    // Element addresses stay put: the array was sized once above.
    if (node.children[1] >= 0) pending.push_back(PendingNode{node.children[1], &out.children[1]});
    if (node.children[0] >= 0) pending.push_back(PendingNode{node.children[0], &out.children[0]});
  }
  return Status();
}
