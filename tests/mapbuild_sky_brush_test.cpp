// Sky boxes, texture names and brush entities from lumo-mapbuild: sky leafs
// as lumo's line-of-sight tree sees them, faces with the texture of the box
// behind them, and brush models with faces and trees of their own that the
// world's tree does not reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "lighting/trace_tree.h"
#include "recording_reporter.h"

namespace {

// Sky over the west half, a roof over the east half, a special crate with a
// name of the longest length, a brush entity of two touching boxes standing
// on the floor and one of a floating box.
const char kScene[] = R"(world 0 0 0 512 256 256
box 0 0 192 256 256 256 sky
box 256 0 192 512 256 256 texture ceiling
box 300 100 0 340 140 64 texture crate_long_name special
brush func_wall _minlight 20 targetname w
box 100 100 0 160 160 96 texture plaster
box 160 100 0 200 140 40
end
brush func_door
box 400 20 50 450 60 150
end
light 128 40 100 300
)";

struct Box {
  double min[3];
  double max[3];
  int32_t contents;
  const char* texture;
  bool special;
};

const Box kWorld = {{0, 0, 0}, {512, 256, 256}, -1, "", false};
const Box kWorldBoxes[] = {
    {{0, 0, 192}, {256, 256, 256}, CONTENTS_SKY, "sky1", true},
    {{256, 0, 192}, {512, 256, 256}, CONTENTS_SOLID, "ceiling", false},
    {{300, 100, 0}, {340, 140, 64}, CONTENTS_SOLID, "crate_long_name", true},
};
const Box kBrushBoxes[2][2] = {
    {{{100, 100, 0}, {160, 160, 96}, CONTENTS_SOLID, "plaster", false},
     {{160, 100, 0}, {200, 140, 40}, CONTENTS_SOLID, "wall", false}},
    {{{400, 20, 50}, {450, 60, 150}, CONTENTS_SOLID, "wall", false}, {}},
};
const int kBrushBoxCounts[2] = {2, 1};

bool Within(const Box& box, const std::array<double, 3>& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] < box.min[axis] || p[axis] > box.max[axis]) return false;
  }
  return true;
}

// The world's box at the point (brush boxes are no part of it); the outside
// stands for solid wall.
Box WorldBoxAt(const std::array<double, 3>& p) {
  if (!Within(kWorld, p)) return {{}, {}, CONTENTS_SOLID, "wall", false};
  for (const Box& box : kWorldBoxes) {
    if (Within(box, p)) return box;
  }
  return kWorld;
}

const Box* BrushBoxAt(int model, const std::array<double, 3>& p) {
  for (int b = 0; b < kBrushBoxCounts[model - 1]; ++b) {
    if (Within(kBrushBoxes[model - 1][b], p)) return &kBrushBoxes[model - 1][b];
  }
  return nullptr;
}

// The contents that lumo's line-of-sight tree keeps at the point.
int32_t TraceContentsAt(const TraceTree& tree, const std::array<double, 3>& p) {
  int32_t n = 0;
  while (n >= 0) {
    const TraceNode& node = tree.nodes[n];
    double distance = node.normal.x * p[0] + node.normal.y * p[1] + node.normal.z * p[2] - node.dist;
    n = node.children[distance >= 0 ? 0 : 1];
  }
  return n;
}

std::string TextureName(const BspData& bsp, int32_t miptex) {
  int32_t offset = 0;
  std::memcpy(&offset, bsp.textureData + 4 + 4 * miptex, 4);
  const char* name = reinterpret_cast<const char*>(bsp.textureData + offset);
  return std::string(name, strnlen(name, 16));
}

double FaceArea(const BspData& bsp, int f) {
  std::vector<std::array<double, 3>> p = FaceVertices(bsp, f);
  double sides[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    for (int axis = 0; axis < 3; ++axis) sides[k] += std::fabs(p[k + 1][axis] - p[k][axis]);
  }
  return sides[0] * sides[1];
}

// Whether every leaf of the tree of the given nodes lists only faces first
// to end - 1.
bool LeafsListOnly(const BspData& bsp, const std::set<int>& nodes, int first, int end) {
  for (int n : nodes) {
    for (int16_t child : bsp.nodes[n].children) {
      if (child >= 0) continue;
      const BspLeaf& leaf = bsp.leafs[-1 - child];
      for (int k = 0; k < leaf.numMarkSurfaces; ++k) {
        const int f = bsp.markSurfaces[leaf.firstMarkSurface + k];
        if (f < first || f >= end) return false;
      }
    }
  }
  return true;
}

// The nodes that the tree from head reaches.
std::set<int> NodesFrom(const BspData& bsp, int head) {
  std::set<int> reached;
  std::vector<int> pending{head};
  while (!pending.empty()) {
    int n = pending.back();
    pending.pop_back();
    reached.insert(n);
    for (int16_t child : bsp.nodes[n].children) {
      if (child >= 0) pending.push_back(child);
    }
  }
  return reached;
}

class MapbuildSkyBrushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    built = BuildSceneMap(kScene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    ASSERT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
    ASSERT_EQ(map.modelCount, 3);
    ASSERT_EQ(BuildTraceTree(map, tree, reporter).message(), "");
  }
  PosixDisk disk;
  BspDataPtr loaded = NewBspData();
  BspData& map = *loaded;
  BuiltMap built;
  TraceTree tree;
  RecordingReporter reporter;
};

TEST_F(MapbuildSkyBrushTest, SkyBoxLeavesAreSkyInTheLeafTableAndInTheLineOfSightTree) {
  int sky = 0, solid = 0, open = 0;
  // Off the whole-number planes, so no sample lies on a boundary.
  for (double x = -20.5; x < 530; x += 19) {
    for (double y = -20.5; y < 280; y += 23) {
      for (double z = -20.5; z < 280; z += 11) {
        const std::array<double, 3> p{x, y, z};
        const int32_t expected = WorldBoxAt(p).contents;
        ASSERT_EQ(map.leafs[LeafAt(map, p)].contents, expected) << x << " " << y << " " << z;
        ASSERT_EQ(TraceContentsAt(tree, p), expected) << x << " " << y << " " << z;
        (expected == CONTENTS_SKY ? sky : expected == CONTENTS_SOLID ? solid : open)++;
      }
    }
  }
  EXPECT_GT(sky, 200);
  EXPECT_GT(solid, 200);
  EXPECT_GT(open, 200);
}

TEST_F(MapbuildSkyBrushTest, FacesLookAtOpenSpaceWithTheTextureOfTheBoxBehindThem) {
  int32_t textureCount = 0;
  std::memcpy(&textureCount, map.textureData, 4);
  std::vector<std::string> names;
  for (int32_t t = 0; t < textureCount; ++t) names.push_back(TextureName(map, t));
  EXPECT_EQ(names, (std::vector<std::string>{"wall", "special", "sky1", "ceiling", "crate_long_name", "plaster"}));

  double skyArea = 0;
  for (int f = 0; f < map.faceCount; ++f) {
    const std::array<double, 3> front = InFrontOfFace(map, f, 0.5), back = InFrontOfFace(map, f, -0.5);
    int model = f < map.models[1].firstFace ? 0 : f < map.models[2].firstFace ? 1 : 2;
    Box behind = WorldBoxAt(back);
    if (model != 0) {
      const Box* brushBox = BrushBoxAt(model, back);
      ASSERT_NE(brushBox, nullptr) << "face " << f << " of model " << model << " has none of its boxes behind it";
      behind = *brushBox;
    }
    EXPECT_EQ(WorldBoxAt(front).contents, -1) << "face " << f << " does not look at the world's open space";
    EXPECT_NE(behind.contents, -1) << f;
    const BspTexInfo& texInfo = map.texInfos[map.faces[f].texInfo];
    EXPECT_EQ(names.at(texInfo.miptex), behind.texture) << f;
    EXPECT_EQ((texInfo.flags & TEX_SPECIAL) != 0, behind.special) << f;
    if (behind.contents == CONTENTS_SKY) skyArea += FaceArea(map, f);
  }
  // Only the sky's underside: sky beside the roof or the walls has no faces.
  EXPECT_EQ(skyArea, 256.0 * 256);
}

TEST_F(MapbuildSkyBrushTest, BrushEntitiesAreModelsWithTheirOutsideFacesAndTreesOfTheirOwn) {
  EXPECT_EQ(map.models[0].firstFace, 0);
  EXPECT_EQ(map.models[0].numFaces, map.models[1].firstFace);
  EXPECT_EQ(map.models[1].firstFace + map.models[1].numFaces, map.models[2].firstFace);
  EXPECT_EQ(map.models[2].firstFace + map.models[2].numFaces, map.faceCount);
  // The wall: its boxes' sides, less where they touch each other and the
  // floor; the door floats, so it has all six sides.
  const double expectedAreas[2] = {60 * 60 + 4 * 60 * 96 - 40 * 40 + 40 * 40 + 3 * 40 * 40,
                                   2 * (50 * 40 + 50 * 100 + 40 * 100)};
  const float expectedBounds[2][6] = {{100, 100, 0, 200, 160, 96}, {400, 20, 50, 450, 60, 150}};
  const std::set<int> worldNodes = NodesFrom(map, 0);
  for (int model = 1; model <= 2; ++model) {
    const BspModel& record = map.models[model];
    double area = 0;
    for (int f = record.firstFace; f < record.firstFace + record.numFaces; ++f) {
      area += FaceArea(map, f);
      // The model's own tree closes its boxes off.
      EXPECT_EQ(map.leafs[LeafAt(map, InFrontOfFace(map, f, -0.5), record.headNodes[0])].contents, CONTENTS_SOLID);
      const BspLeaf& faced = map.leafs[LeafAt(map, InFrontOfFace(map, f, 0.5), record.headNodes[0])];
      EXPECT_EQ(faced.contents, -1);
      const uint16_t* first = map.markSurfaces + faced.firstMarkSurface;
      EXPECT_NE(std::find(first, first + faced.numMarkSurfaces, f), first + faced.numMarkSurfaces) << f;
    }
    EXPECT_EQ(area, expectedAreas[model - 1]) << model;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(record.mins[axis], expectedBounds[model - 1][axis]) << model;
      EXPECT_EQ(record.maxs[axis], expectedBounds[model - 1][3 + axis]) << model;
    }
    ASSERT_GE(record.headNodes[0], 0);
    ASSERT_LT(record.headNodes[0], map.nodeCount);
    EXPECT_TRUE(LeafsListOnly(map, NodesFrom(map, record.headNodes[0]), record.firstFace,
                              record.firstFace + record.numFaces))
        << model;
    for (int n : NodesFrom(map, record.headNodes[0])) {
      EXPECT_EQ(worldNodes.count(n), 0u) << "node " << n << " of model " << model << " is in the world's tree";
      const BspNode& node = map.nodes[n];
      EXPECT_GE(node.firstFace, record.firstFace);
      EXPECT_LE(node.firstFace + node.numFaces, record.firstFace + record.numFaces);
    }
  }
  EXPECT_TRUE(LeafsListOnly(map, worldNodes, 0, map.models[0].numFaces));
}

TEST_F(MapbuildSkyBrushTest, TheWorldsTreeSeesThroughBrushBoxesButNotThroughItsOwn) {
  EXPECT_EQ(map.leafs[LeafAt(map, {130, 130, 50})].contents, -1);
  EXPECT_EQ(map.leafs[LeafAt(map, {425, 40, 100})].contents, -1);
  // Across the wall and the door, and across the crate as a check that the
  // line test sees the world's boxes.
  EXPECT_EQ(TestLineOfSight(tree, {130, 60, 50}, {130, 220, 50}), 1);
  EXPECT_EQ(TestLineOfSight(tree, {425, 5, 100}, {425, 80, 100}), 1);
  EXPECT_EQ(TestLineOfSight(tree, {320, 60, 30}, {320, 200, 30}), 0);
}

TEST_F(MapbuildSkyBrushTest, EntityTextNamesTheModelsAndSummaryCountsThem) {
  EXPECT_EQ(std::string(map.entityText, map.entityTextSize),
            "{\n\"classname\" \"worldspawn\"\n}\n"
            "{\n\"classname\" \"func_wall\"\n\"model\" \"*1\"\n\"_minlight\" \"20\"\n\"targetname\" \"w\"\n}\n"
            "{\n\"classname\" \"func_door\"\n\"model\" \"*2\"\n}\n"
            "{\n\"classname\" \"light\"\n\"origin\" \"128 40 100\"\n\"light\" \"300\"\n}\n" +
                std::string(1, '\0'));
  EXPECT_TRUE(EndsWith(built.run.standardOutput, ", 1 light, 2 brush models\n")) << built.run.standardOutput;
}

TEST_F(MapbuildSkyBrushTest, LumoLightsTheBrushFacesAndLeavesTheSkyDark) {
  ProgramResult lit = RunLumo({built.mapPath});
  ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput << lit.standardError;
  ASSERT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
  // The wall's side toward the light.
  const std::array<double, 3> side{130, 100, 60};
  int wallSide = FaceHolding(map, 1, 100, false, side);
  ASSERT_GE(wallSide, map.models[1].firstFace);
  EXPECT_GT(LuxelAt(map, wallSide, side), 0);
  int skyFaces = 0;
  for (int f = 0; f < map.faceCount; ++f) {
    if (WorldBoxAt(InFrontOfFace(map, f, -0.5)).contents != CONTENTS_SKY) continue;
    ++skyFaces;
    EXPECT_EQ(map.faces[f].lightOffset, -1) << f;
  }
  EXPECT_GT(skyFaces, 0);
}

struct PlacedBrushCase {
  const char* origin;
  double area;      // of the model's faces
  float bounds[6];  // of the model, where its boxes are given
};

// A brush entity whose "origin" is three whole numbers stands there: its
// boxes, given around the origin, are clipped to the world box and get faces
// where they stand (here on the floor, which hides the underside); any other
// origin is only written, and the boxes stand where they are given.
TEST(MapbuildPlacedBrushTest, ABrushWithAnOriginIsClippedAndFacedWhereItStands) {
  const PlacedBrushCase cases[] = {
      {"128 128 0", 64 * 64 + 4 * 64 * 16, {-32, -32, 0, 32, 32, 16}},
      {"128 128 -8", 64 * 64 + 4 * 64 * 8, {-32, -32, 8, 32, 32, 16}},
      {"128 128 0.5", 32 * 32 + 2 * 32 * 16, {0, 0, 0, 32, 32, 16}},
  };
  for (const PlacedBrushCase& c : cases) {
    SCOPED_TRACE(c.origin);
    const BuiltMap built = BuildSceneMap(std::string("world 0 0 0 512 256 256\nbrush func_rotating origin \"") +
                                         c.origin + "\"\nbox -32 -32 -16 32 32 16\nend\n");
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    PosixDisk disk;
    BspDataPtr map = NewBspData();
    ASSERT_EQ(LoadBSPFile(built.mapPath, disk, *map).message(), "");
    ASSERT_EQ(map->modelCount, 2);
    const BspModel& record = map->models[1];
    double area = 0;
    for (int f = record.firstFace; f < record.firstFace + record.numFaces; ++f) area += FaceArea(*map, f);
    EXPECT_EQ(area, c.area);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(record.mins[axis], c.bounds[axis]);
      EXPECT_EQ(record.maxs[axis], c.bounds[3 + axis]);
    }
  }
  // Outside the world box where it is given, inside where it stands.
  const char kFar[] = "world 0 0 0 512 256 256\nbrush func_rotating%s\nbox -64 -64 0 -48 -48 16\nend\n";
  char scene[200];
  std::snprintf(scene, sizeof scene, kFar, " origin \"128 128 0\"");
  EXPECT_EQ(BuildSceneMap(scene).run.exitStatus, 0);
  std::snprintf(scene, sizeof scene, kFar, "");
  const BuiltMap refused = BuildSceneMap(scene);
  EXPECT_NE(refused.run.exitStatus, 0);
  EXPECT_NE(refused.run.standardError.find(":3: box lies wholly outside the world box"), std::string::npos)
      << refused.run.standardError;
}

// The example scene of the modern model's sun and sky light keeps its sky,
// its covered walk and its brush entity, and the classic model lights it.
TEST(MapbuildCourtyardTest, CourtyardHasSkyAWallModelAndLightsInTheClassicModel) {
  BuiltMap built = BuildSceneMap(ReadFileBytes(LUMO_SOURCE_DIR "/examples/courtyard.scene"));
  ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  PosixDisk disk;
  BspDataPtr map = NewBspData();
  ASSERT_EQ(LoadBSPFile(built.mapPath, disk, *map).message(), "");
  ASSERT_EQ(map->modelCount, 2);
  EXPECT_GT(map->models[1].numFaces, 0);
  // Open under the sky and under the walk's roof; the sky above them.
  EXPECT_EQ(map->leafs[LeafAt(*map, {0.5, -100.5, 100.5})].contents, -1);
  EXPECT_EQ(map->leafs[LeafAt(*map, {0.5, -100.5, 300.5})].contents, CONTENTS_SKY);
  EXPECT_EQ(map->leafs[LeafAt(*map, {-100.5, 256.5, 100.5})].contents, -1);
  EXPECT_EQ(map->leafs[LeafAt(*map, {-100.5, 256.5, 200.5})].contents, CONTENTS_SOLID);
  const std::string text(map->entityText, map->entityTextSize);
  EXPECT_NE(text.find("\"_sunlight\" \"200\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"model\" \"*1\"\n\"_minlight\" \"20\""), std::string::npos) << text;

  ProgramResult lit = RunLumo({built.mapPath});
  ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput << lit.standardError;
  ASSERT_EQ(LoadBSPFile(built.mapPath, disk, *map).message(), "");
  EXPECT_GT(map->lightDataSize(), 0);
}

}  // namespace
