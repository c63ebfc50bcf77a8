#include "largest_room.h"

#include <algorithm>
#include <vector>

#include "camera.h"
#include "sight_line.h"
#include "view_vector.h"

namespace {

// The open-air leaves of the tree under node 0, by index. Leaves that the
// tree does not reach belong to brush models or to nothing.
std::vector<int32_t> OpenLeavesOfTheWorld(const BspData& bsp) {
  std::vector<int32_t> leaves;
  // The loader has checked the tree under node 0: every index is in range
  // and no node is reached twice. An explicit stack: a hostile tree can be
  // as deep as it has nodes.
  std::vector<int32_t> pending{0};
  while (!pending.empty()) {
    const BspNode& node = bsp.nodes[pending.back()];
    pending.pop_back();
    for (int16_t child : node.children) {
      if (child >= 0) {
        pending.push_back(child);
      } else if (bsp.leafs[-1 - child].contents == CONTENTS_EMPTY) {
        leaves.push_back(-1 - child);
      }
    }
  }
  return leaves;
}

double BoxVolume(const BspLeaf& leaf) {
  double volume = 1;
  for (int axis = 0; axis < 3; axis++) volume *= std::max(leaf.maxs[axis] - leaf.mins[axis], 0);
  return volume;
}

Vec3 BoxCentre(const BspLeaf& leaf) {
  return {(leaf.mins[0] + leaf.maxs[0]) / 2.0, (leaf.mins[1] + leaf.maxs[1]) / 2.0,
          (leaf.mins[2] + leaf.maxs[2]) / 2.0};
}

// Far enough to reach any floor: map coordinates fit in 16 bits.
constexpr double kFloorReach = 65536;

}  // namespace

bool MiddleOfLargestRoom(const BspData& bsp, Vec3& eye) {
  if (bsp.nodeCount <= 0) return false;
  std::vector<int32_t> leaves = OpenLeavesOfTheWorld(bsp);
  // Largest first; equal boxes in leaf order, so the choice does not depend
  // on the sort.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](int32_t a, int32_t b) { return BoxVolume(bsp.leafs[a]) > BoxVolume(bsp.leafs[b]); });
  for (int32_t leaf : leaves) {
    Vec3 centre = BoxCentre(bsp.leafs[leaf]);
    if (ContentsAt(bsp, centre) != CONTENTS_EMPTY) continue;
    // A player's eyes are EYE_HEIGHT above the floor; in a room lower than
    // twice that, the middle is as high as the eye can go.
    double aboveFloor = SightLength(bsp, centre, {0, 0, -1}, kFloorReach);
    if (aboveFloor >= kFloorReach) continue;
    eye = Plus(centre, {0, 0, std::min(EYE_HEIGHT - aboveFloor, 0.0)});
    return true;
  }
  return false;
}
