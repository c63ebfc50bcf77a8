#include "sight_line.h"

#include <vector>

#include "bsp/bsp_format.h"
#include "view_vector.h"

namespace {

double PlaneDistance(const BspData& bsp, const BspNode& node, const Vec3& point) {
  const BspPlane& plane = bsp.planes[node.planeIndex];
  return Dot({plane.normal[0], plane.normal[1], plane.normal[2]}, point) - plane.dist;
}

// A stretch of the line still to be followed down the tree: from the
// fraction `from` to `to` of the whole line, below child.
struct Stretch {
  int32_t child;
  double from;
  double to;
};

}  // namespace

int32_t ContentsAt(const BspData& bsp, const Vec3& point) {
  if (bsp.nodeCount <= 0) return CONTENTS_EMPTY;
  // The loader has checked the tree under node 0: every index is in range
  // and no node is reached twice, so the walk ends.
  int32_t child = 0;
  while (child >= 0) {
    const BspNode& node = bsp.nodes[child];
    child = node.children[PlaneDistance(bsp, node, point) >= 0 ? 0 : 1];
  }
  return bsp.leafs[-1 - child].contents;
}

double SightLength(const BspData& bsp, const Vec3& eye, const Vec3& direction, double reach) {
  int32_t seen = ContentsAt(bsp, eye);
  if (seen == CONTENTS_SOLID || seen == CONTENTS_SKY) return 0;
  if (bsp.nodeCount <= 0) return reach;
  Vec3 end = Plus(eye, Times(direction, reach));
  // Stretches are taken nearest first, so the first leaf of other contents
  // met is the one nearest the eye. An explicit stack: a hostile tree can be
  // as deep as it has nodes.
  std::vector<Stretch> pending{{0, 0, 1}};
  while (!pending.empty()) {
    Stretch stretch = pending.back();
    pending.pop_back();
    if (stretch.child < 0) {
      if (bsp.leafs[-1 - stretch.child].contents != seen) return stretch.from * reach;
      continue;
    }
    const BspNode& node = bsp.nodes[stretch.child];
    double atEye = PlaneDistance(bsp, node, eye);
    double atEnd = PlaneDistance(bsp, node, end);
    double from = atEye + (atEnd - atEye) * stretch.from;
    double to = atEye + (atEnd - atEye) * stretch.to;
    // A stretch that only touches the plane stays wholly on its other side.
    if (from >= 0 && to >= 0) {
      pending.push_back({node.children[0], stretch.from, stretch.to});
    } else if (from <= 0 && to <= 0) {
      pending.push_back({node.children[1], stretch.from, stretch.to});
    } else {
      double cross = stretch.from + (stretch.to - stretch.from) * from / (from - to);
      int nearSide = from >= 0 ? 0 : 1;
      pending.push_back({node.children[1 - nearSide], cross, stretch.to});
      pending.push_back({node.children[nearSide], stretch.from, cross});
    }
  }
  return reach;
}
