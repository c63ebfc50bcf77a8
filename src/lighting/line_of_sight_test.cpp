#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include <string>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "entities/entity.h"
#include "entities/entity_parser.h"
#include "trace_test_tree.h"
#include "lighting/trace_tree.h"
#include "program_support.h"

namespace {

struct Segment {
  const char* name;
  Vec3 start, end;
  int visible;
};

void ExpectSegments(const TraceTree& tree, const std::initializer_list<Segment>& segments) {
  for (const Segment& s : segments) {
    EXPECT_EQ(TestLineOfSight(tree, s.start, s.end), s.visible) << s.name;
  }
}

// One plane: open space in front, solid behind.
void BuildHalfSpace(TraceScene& scene, int32_t type, float nx, float ny, float nz, float dist) {
  BspData& bsp = *scene.bsp;
  AddNode(bsp, AddPlane(bsp, type, nx, ny, nz, dist), AddLeaf(bsp, CONTENTS_EMPTY), AddLeaf(bsp, CONTENTS_SOLID));
  scene.Build();
}

TEST(LineOfSightTest, HalfSpaceAxialAndGeneralPlanes) {
  // The same half space z > 0 as an axial plane and as a general one, then a
  // tilted general plane 0.6x + 0.8y > 0.
  for (int32_t type : {2, 3}) {
    SCOPED_TRACE(type);
    TraceScene scene;
    BuildHalfSpace(scene, type, 0, 0, 1, 0);
    ExpectSegments(scene.tree, {
        {"open space", {0, 0, 5}, {100, -40, 50}, 1},
        {"into the solid", {0, 0, 5}, {0, 0, -5}, 0},
        {"out of the solid", {3, 3, -5}, {0, 0, 5}, 0},
        {"both ends within the margin go front only", {0, 0, 0.05}, {50, 0, -0.09}, 1},
        {"on the plane", {-20, 0, 0}, {20, 0, 0}, 1},
        {"one end past the margin", {0, 0, 0.05}, {50, 0, -0.2}, 0},
        {"coincident in open space", {7, 7, 7}, {7, 7, 7}, 1},
        {"coincident in the solid", {7, 7, -7}, {7, 7, -7}, 0},
    });
  }
  TraceScene tilted;
  BuildHalfSpace(tilted, 3, 0.6f, 0.8f, 0, 0);
  ExpectSegments(tilted.tree, {
      {"tilted, in front", {10, 0, 0}, {0, 10, 99}, 1},
      {"tilted, across", {10, 0, 0}, {-10, 0, 0}, 0},
      {"tilted, along the plane within the margin", {-4, 3, 0}, {4, -3, 9}, 1},
  });
}

TEST(LineOfSightTest, PointsAreSingleNearTheMargin) {
  // -0.09999999999 is in front of -0.1 in double but rounds to the float
  // -0.1f, which is not: the test must see the rounded point.
  TraceScene scene;
  BuildHalfSpace(scene, 2, 0, 0, 1, 0);
  EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{0, 0, -0.09999999999}, Vec3{10, 0, -0.09999999999}), 0);
  EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{0, 0, -0.0999999}, Vec3{10, 0, -0.0999999}), 1);
}

// A slab 10 < z < 20 with the given contents between open space below and above.
void BuildSlab(TraceScene& scene, int32_t contents) {
  BspData& bsp = *scene.bsp;
  int32_t top = AddPlane(bsp, 2, 0, 0, 1, 20);
  int32_t bottom = AddPlane(bsp, 2, 0, 0, 1, 10);
  int32_t root = AddNode(bsp, top, AddLeaf(bsp, CONTENTS_EMPTY), 0);
  int32_t lower = AddNode(bsp, bottom, AddLeaf(bsp, contents), AddLeaf(bsp, CONTENTS_EMPTY));
  SetChildren(bsp, root, bsp.nodes[root].children[0], static_cast<int16_t>(lower));
  scene.Build();
}

TEST(LineOfSightTest, OnlySolidContentsBlock) {
  for (int32_t contents : {CONTENTS_EMPTY, CONTENTS_WATER, -4, -5, -6, CONTENTS_SOLID}) {
    SCOPED_TRACE(contents);
    TraceScene scene;
    BuildSlab(scene, contents);
    int through = contents == CONTENTS_SOLID ? 0 : 1;
    ExpectSegments(scene.tree, {
        {"through the slab, both ends open", {0, 0, 0}, {30, 0, 30}, through},
        {"back through the slab", {30, 0, 30}, {0, 0, 0}, through},
        {"above the slab", {0, 0, 25}, {100, 100, 40}, 1},
        {"below the slab", {0, 0, 5}, {-100, 0, -40}, 1},
        {"inside the slab", {0, 0, 15}, {0, 0, 15}, through},
    });
  }
}

// A point is in solid only where every line from it starts in solid: within
// the margin of a plane, a line may go to either side.
TEST(LineOfSightTest, PointInSolidOnlyWhereEveryLineFromItIsBlocked) {
  TraceScene slab;
  BuildSlab(slab, CONTENTS_SOLID);
  // Solid below z = 10, split at z = 0 into two solid leaves.
  TraceScene split;
  BspData& bsp = *split.bsp;
  AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 0), 1, AddLeaf(bsp, CONTENTS_SOLID));
  AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 10), AddLeaf(bsp, CONTENTS_EMPTY), AddLeaf(bsp, CONTENTS_SOLID));
  split.Build();
  const struct {
    const char* what;
    const TraceTree& tree;
    Vec3 point;
    bool inSolid;
  } cases[] = {
      {"inside the slab", slab.tree, {0, 0, 15}, true},
      {"above it", slab.tree, {0, 0, 25}, false},
      {"on its top face", slab.tree, {0, 0, 20}, false},
      {"just inside its top, within the margin", slab.tree, {0, 0, 19.95}, false},
      {"inside its top, beyond the margin", slab.tree, {0, 0, 19.85}, true},
      {"within the margin of a plane with solid on both sides", split.tree, {0, 0, 0.05}, true},
      {"the same on its other side", split.tree, {0, 0, -0.05}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointInSolid(c.tree, c.point), c.inSolid) << c.what;
    // Where it is, a line toward open space above is blocked, or not.
    EXPECT_EQ(TestLineOfSight(c.tree, c.point, Vec3{0, 0, 30}) == 0, c.inSolid) << c.what;
  }
  EXPECT_FALSE(PointInSolid(TraceTree{}, Vec3{0, 0, 0})) << "a map without nodes is open space";
}

// How far a segment gets before solid: where it enters the slab of z 10 to
// 20, whichever side it comes from, and nothing through other contents.
TEST(LineOfSightTest, TheShareBeforeSolidEndsWhereTheSegmentEntersIt) {
  TraceScene solid;
  BuildSlab(solid, CONTENTS_SOLID);
  EXPECT_NEAR(ShareBeforeSolid(solid.tree, Vec3{0, 0, 0}, Vec3{0, 0, 40}), 0.25, 1e-6);
  EXPECT_NEAR(ShareBeforeSolid(solid.tree, Vec3{0, 0, 30}, Vec3{0, 0, -10}), 0.25, 1e-6);
  EXPECT_NEAR(ShareBeforeSolid(solid.tree, Vec3{0, 0, 0}, Vec3{40, 0, 40}), 0.25, 1e-6) << "slanted";
  EXPECT_EQ(ShareBeforeSolid(solid.tree, Vec3{0, 0, 15}, Vec3{0, 0, 40}), 0) << "from inside the solid";
  EXPECT_EQ(ShareBeforeSolid(solid.tree, Vec3{0, 0, 0}, Vec3{0, 0, 9}), -1) << "stops short of it";
  EXPECT_EQ(ShareBeforeSolid(solid.tree, Vec3{0, 0, 0}, Vec3{0, 0, 10}), -1) << "ends on its face";
  TraceScene water;
  BuildSlab(water, CONTENTS_WATER);
  EXPECT_EQ(ShareBeforeSolid(water.tree, Vec3{0, 0, 0}, Vec3{0, 0, 40}), -1);
}

TEST(LineOfSightTest, OtherModelsNeverBlock) {
  TraceScene scene;
  BspData& bsp = *scene.bsp;
  int32_t z = AddPlane(bsp, 2, 0, 0, 1, 0);
  AddNode(bsp, AddPlane(bsp, 2, 0, 0, 1, 100), AddLeaf(bsp, CONTENTS_EMPTY), AddLeaf(bsp, CONTENTS_EMPTY));
  int32_t door = AddNode(bsp, z, AddLeaf(bsp, CONTENTS_EMPTY), AddLeaf(bsp, CONTENTS_SOLID));
  bsp.modelCount = 2;
  bsp.models[1].headNodes[0] = door;
  scene.Build();
  EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{0, 0, 10}, Vec3{0, 0, -10}), 1);
  EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{5, 5, -10}, Vec3{5, 5, -10}), 1);
}

TEST(LineOfSightTest, SplitAtEveryPlaneOfTheDeepestTree) {
  // Node i splits at x = n - i and continues on its back; its front is open
  // or, for one node, solid. A segment from x = 0 to x = n + 1 is split at
  // every node, so the pending halves pile up n deep before the first pops.
  // Each split needs a plane of its own, so the plane table bounds the pile.
  const int32_t depths[] = {63, 64, 65, 200, MAX_MAP_PLANES};
  for (int32_t n : depths) {
    SCOPED_TRACE(n);
    for (int32_t solidAt : {-1, 0, n / 2, n - 1}) {
      TraceScene scene;
      BspData& bsp = *scene.bsp;
      const int16_t open = AddLeaf(bsp, CONTENTS_EMPTY), solid = AddLeaf(bsp, CONTENTS_SOLID);
      for (int32_t i = 0; i < n; ++i) {
        int32_t plane = AddPlane(bsp, 0, 1, 0, 0, static_cast<float>(n - i));
        int16_t back = i + 1 < n ? static_cast<int16_t>(i + 1) : open;
        AddNode(bsp, plane, i == solidAt ? solid : open, back);
      }
      scene.Build();
      SCOPED_TRACE(solidAt);
      EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{0.5, 0, 0}, Vec3{n + 1.0, 0, 0}), solidAt < 0 ? 1 : 0);
      EXPECT_EQ(TestLineOfSight(scene.tree, Vec3{n + 1.0, 0, 0}, Vec3{0.5, 0, 0}), solidAt < 0 ? 1 : 0);
    }
  }
}

// Where the BSP tree itself puts a point, walked on the raw BSP records with
// the same single-precision rule as the line test.
int32_t ContentsAt(const BspData& bsp, const Vec3& p) {
  const float point[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  int32_t n = 0;
  while (n >= 0) {
    const BspNode& node = bsp.nodes[n];
    const BspPlane& plane = bsp.planes[node.planeIndex];
    float t;
    if (plane.type >= 0 && plane.type <= 2) {
      t = point[plane.type] - plane.dist;
    } else {
      double dot = static_cast<double>(plane.normal[0]) * point[0] + static_cast<double>(plane.normal[1]) * point[1] +
                   static_cast<double>(plane.normal[2]) * point[2];
      t = static_cast<float>(dot) - plane.dist;
    }
    int32_t child = node.children[t > -0.1f ? 0 : 1];
    if (child < 0) return bsp.leafs[-1 - child].contents;
    n = child;
  }
  return n;
}

// A shared map with its entities and its line-of-sight tree.
struct LoadedMap : TraceScene {
  EntityTable entities;

  explicit LoadedMap(const std::string& name) {
    PosixDisk disk;
    EXPECT_EQ(LoadBSPFile(SharedMapPath(name), disk, *bsp).message(), "");
    EXPECT_EQ(LoadEntities(*bsp, entities, reporter).message(), "");
    Build();
  }
};

class LineOfSightMapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LineOfSightMapTest, PointsLandInTheLeafTheBspTreeGives) {
  SKIP_WITHOUT_SHARED_MAP(GetParam());
  LoadedMap map(GetParam());
  ASSERT_FALSE(HasFailure());
  const BspModel& world = map.bsp->models[0];
  int solidPoints = 0, openPoints = 0;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      for (int k = 0; k <= steps; ++k) {
        Vec3 p{world.mins[0] + (world.maxs[0] - world.mins[0]) * i / steps + 0.37,
               world.mins[1] + (world.maxs[1] - world.mins[1]) * j / steps - 0.21,
               world.mins[2] + (world.maxs[2] - world.mins[2]) * k / steps + 0.13};
        int expected = ContentsAt(*map.bsp, p) == CONTENTS_SOLID ? 0 : 1;
        ASSERT_EQ(TestLineOfSight(map.tree, p, p), expected) << p.x << " " << p.y << " " << p.z;
        (expected ? openPoints : solidPoints) += 1;
      }
    }
  }
  // Both kinds are met, or the comparison proves little.
  EXPECT_GT(solidPoints, 100);
  EXPECT_GT(openPoints, 100);
}

TEST_P(LineOfSightMapTest, LightsSeeThemselvesAndNotTheOutside) {
  SKIP_WITHOUT_SHARED_MAP(GetParam());
  LoadedMap map(GetParam());
  ASSERT_FALSE(HasFailure());
  const BspModel& world = map.bsp->models[0];
  const Vec3 outside{world.maxs[0] + 500.0, world.maxs[1] + 500.0, world.maxs[2] + 500.0};
  int lights = 0;
  for (int32_t e = 0; e < map.entities.count(); ++e) {
    const Entity& light = map.entities[e];
    if (light.lightLevel == 0) continue;
    ++lights;
    SCOPED_TRACE(e);
    EXPECT_EQ(TestLineOfSight(map.tree, light.origin, light.origin), 1);
    EXPECT_EQ(TestLineOfSight(map.tree, light.origin, outside), 0);
    EXPECT_EQ(TestLineOfSight(map.tree, outside, light.origin), 0);
  }
  EXPECT_GT(lights, 0);
}

TEST_P(LineOfSightMapTest, WalksBegunAtTheDeepestHoldingNodeMeetWhatTheRootsMeet) {
  // Bundles of segments from one point, as dirt casts them, in reaches from
  // a unit to a few hundred, everywhere in the map: begun below the root
  // they stop at the same share, and most of them do begin below it.
  SKIP_WITHOUT_SHARED_MAP(GetParam());
  LoadedMap map(GetParam());
  ASSERT_FALSE(HasFailure());
  const BspModel& world = map.bsp->models[0];
  std::mt19937 random(33);
  auto within = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  int deep = 0, blocked = 0, bundles = 0;
  for (; bundles < 4000; ++bundles) {
    const Vec3 point{within(world.mins[0], world.maxs[0]), within(world.mins[1], world.maxs[1]),
                     within(world.mins[2], world.maxs[2])};
    const double reach = std::exp(within(0, std::log(400.0)));
    std::vector<Vec3> ends;
    Vec3 low = point, high = point;
    for (int k = 0; k < 16; ++k) {
      // Some ends on a plane of the grid, where the margins decide.
      const Vec3 end = k % 4 == 0 ? Vec3{std::round(point.x + within(-reach, reach)), point.y,
                                         std::round(point.z + within(-reach, reach))}
                                  : Vec3{point.x + within(-reach, reach), point.y + within(-reach, reach),
                                         point.z + within(-reach, reach)};
      ends.push_back(end);
      low = Vec3{std::min(low.x, end.x), std::min(low.y, end.y), std::min(low.z, end.z)};
      high = Vec3{std::max(high.x, end.x), std::max(high.y, end.y), std::max(high.z, end.z)};
    }
    const int32_t from = DeepestNodeHolding(map.tree, point, low, high);
    if (from != kTreeRoot) ++deep;
    for (const Vec3& end : ends) {
      const double atRoot = ShareBeforeSolid(map.tree, point, end);
      ASSERT_EQ(ShareBeforeSolidFrom(map.tree, from, point, end), atRoot)
          << point.x << " " << point.y << " " << point.z << " to " << end.x << " " << end.y << " " << end.z;
      if (atRoot >= 0) ++blocked;
    }
  }
  EXPECT_GT(deep, bundles / 2);
  EXPECT_GT(blocked, 1000);
}

TEST(LineOfSightTest, DeepestHoldingNodeKeepsTheMargins) {
  // z > 0 open, solid behind: the start and the box's extent along z, and
  // where the walks of all such segments must begin.
  TraceScene scene;
  BuildHalfSpace(scene, 3, 0, 0, 1, 0);
  const int32_t front = scene.tree.nodes[0].children[0];
  const int32_t back = scene.tree.nodes[0].children[1];
  struct Case {
    const char* name;
    double start, low, high;
    int32_t from;
  } cases[] = {
      {"all in front", 5, 1, 9, front},
      {"all within the margin goes front", 0.05, -0.09, 0.09, front},
      {"all behind", -5, -9, -1, back},
      {"start behind, an end within the margin", -0.2, -9, 0.09, back},
      {"start within the margin, an end behind", 0.05, -9, 0.05, kTreeRoot},
      {"start behind, an end in front", -5, -9, 1, kTreeRoot},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeepestNodeHolding(scene.tree, Vec3{0, 0, c.start}, Vec3{-3, -3, c.low}, Vec3{3, 3, c.high}), c.from)
        << c.name;
  }
  EXPECT_EQ(DeepestNodeHolding(scene.tree, Vec3{0, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, NAN}), kTreeRoot);
  EXPECT_EQ(DeepestNodeHolding(TraceTree{}, Vec3{0, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, 2}), kTreeRoot);
}

INSTANTIATE_TEST_SUITE_P(SharedMaps, LineOfSightMapTest,
                         ::testing::Values("prefab_shadows.bsp", "pd_lightning.bsp", "pd_start.bsp"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST(LineOfSightTest, SegmentsBetweenLightsOfARealMapAgreeWithThePointsOnThem) {
  // No point of a clear segment lies in solid. A blocked one has a point in
  // solid, or (when it only grazes a corner between the points looked at) a
  // blocked half.
  SKIP_WITHOUT_SHARED_MAP("pd_start.bsp");
  LoadedMap map("pd_start.bsp");
  ASSERT_FALSE(HasFailure());
  const EntityTable& entities = map.entities;
  int clear = 0, blocked = 0;
  for (int32_t a = 0; a < entities.count(); ++a) {
    if (entities[a].lightLevel == 0) continue;
    for (int32_t b = a + 1; b < entities.count(); ++b) {
      if (entities[b].lightLevel == 0) continue;
      const Vec3& p = entities[a].origin;
      const Vec3& q = entities[b].origin;
      bool pointInSolid = false;
      for (int i = 1; i < 256 && !pointInSolid; ++i) {
        Vec3 m{p.x + (q.x - p.x) * i / 256, p.y + (q.y - p.y) * i / 256, p.z + (q.z - p.z) * i / 256};
        pointInSolid = ContentsAt(*map.bsp, m) == CONTENTS_SOLID;
      }
      SCOPED_TRACE(testing::Message() << "lights " << a << " and " << b);
      if (TestLineOfSight(map.tree, p, q)) {
        ++clear;
        EXPECT_FALSE(pointInSolid);
      } else {
        ++blocked;
        Vec3 middle{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
        EXPECT_TRUE(pointInSolid || TestLineOfSight(map.tree, p, middle) == 0 ||
                    TestLineOfSight(map.tree, middle, q) == 0);
      }
    }
  }
  EXPECT_GT(clear, 10);
  EXPECT_GT(blocked, 10);
}

}  // namespace
