// Maps from lumo-mapbuild pass lumo's own load checks and agree with their
// scene: the tree, the faces, the leafs' mark surfaces and the other lumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"

namespace {

// Each scene is built into a map by the builder program, and what that map says is compared with
// answers worked out separately from the scene's boxes. The fixture builds kScene and loads the
// result afresh for each of its tests, which then sample points in the tree, walk the faces, nodes
// and leafs, or read the raw lumps. The expected side comes from kBoxes and kWorld through
// SceneSolidAt, so a change to kScene must be repeated there by hand. The last two tests load
// nothing and compare whole map files byte for byte.
struct Box {
  double min[3];
  double max[3];
};

// A long world (so floors and walls must be cut), boxes that overlap, touch
// the world's walls or reach outside it, a thin slab, and a special box.
const char kScene[] = R"(# test scene
world -600 -200 0 600 300 200 message "probe"
box -100 -50 0 -40 10 150          # pillar on the floor
box -70 -20 100 20 40 160          # overlaps the pillar
box 200 -200 0 260 300 80          # wall across the room, touching both sides
box 500 250 -50 700 400 250        # reaches outside the world
box -300 100 60 -200 101 140       # one unit thin
box 300 -100 180 420 0 200 special # skylight in the ceiling
light 0 0 190 300 style 3
entity info_null 10 20 0 targetname t1
)";

// The same boxes as in kScene and in the same order; kSkylight picks the special one by its index,
// so a box inserted before it shifts that index.
const Box kBoxes[] = {
    {{-100, -50, 0}, {-40, 10, 150}}, {{-70, -20, 100}, {20, 40, 160}}, {{200, -200, 0}, {260, 300, 80}},
    {{500, 250, -50}, {700, 400, 250}}, {{-300, 100, 60}, {-200, 101, 140}}, {{300, -100, 180}, {420, 0, 200}},
};
const Box kWorld = {{-600, -200, 0}, {600, 300, 200}};
const Box kSkylight = kBoxes[5];

// Both ends are inclusive, so a point on a box's side counts as inside. Callers therefore sample
// half a unit off the whole-number planes, where the answer does not depend on that choice.
bool Within(const Box& box, const std::array<double, 3>& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] < box.min[axis] || p[axis] > box.max[axis]) return false;
  }
  return true;
}

// Everything outside the world box counts as solid, and that is tested first. For the box that
// reaches outside, only the part within the world makes a difference.
bool SceneSolidAt(const std::array<double, 3>& p) {
  if (!Within(kWorld, p)) return true;
  for (const Box& box : kBoxes) {
    if (Within(box, p)) return true;
  }
  return false;
}

class MapbuildMapTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a map that was not built or not
  // loaded. Comparing the load message with an empty string puts the loader's own words in the
  // failure output.
  void SetUp() override {
    built = BuildSceneMap(kScene);
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    ASSERT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
  }
  PosixDisk disk;
  BspDataPtr loaded = NewBspData();
  // A reference into loaded, so loaded has to be declared, and thus initialized, before it.
  BspData& map = *loaded;
  BuiltMap built;
};

TEST_F(MapbuildMapTest, FileHasTheSavedLayoutAndTheWorldModel) {
  ExpectSavedLayout(ReadFileBytes(built.mapPath));
  ASSERT_EQ(map.modelCount, 1);
  const BspModel& world = map.models[0];
  EXPECT_EQ(world.headNodes[0], 0);
  EXPECT_EQ(world.firstFace, 0);
  EXPECT_EQ(world.numFaces, map.faceCount);
  // One box runs on to x 700, y 400 and z 250, yet the model must still end at the world's 600,
  // 300 and 200.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(world.mins[axis], kWorld.min[axis]);
    EXPECT_EQ(world.maxs[axis], kWorld.max[axis]);
  }
  EXPECT_EQ(map.visDataSize, 0);
  EXPECT_EQ(map.lightDataSize(), 0);
  EXPECT_NE(built.run.standardOutput.find(std::to_string(map.faceCount) + " faces"), std::string::npos)
      << built.run.standardOutput;
}

TEST_F(MapbuildMapTest, TreeLeavesAgreeWithTheSceneAtSamplePoints) {
  // Off the whole-number planes, so no sample lies on a boundary.
  int solid = 0, open = 0;
  // The steps are whole numbers, so each coordinate keeps its half. The ranges begin and end
  // outside the world, so its solid surroundings are sampled too.
  for (double x = -640.5; x < 640; x += 23) {
    for (double y = -240.5; y < 340; y += 17) {
      for (double z = -30.5; z < 230; z += 13) {
        std::array<double, 3> p{x, y, z};
        bool expected = SceneSolidAt(p);
        ASSERT_EQ(SolidAt(map, p), expected) << x << " " << y << " " << z;
        // SolidAt only separates solid from the rest. This scene has no sky, so a leaf that is not
        // solid must be plain open space, -1.
        int contents = map.leafs[LeafAt(map, p)].contents;
        ASSERT_TRUE(contents == CONTENTS_SOLID || contents == -1) << contents;
        (expected ? solid : open)++;
      }
    }
  }
  // Guards against a grid that lands nearly all on one side, where agreement would prove little.
  EXPECT_GT(solid, 1000);
  EXPECT_GT(open, 1000);
  // The one-unit slab is solid all through, and open just beside it.
  EXPECT_TRUE(SolidAt(map, {-250, 100.5, 100}));
  // The grid above goes from y 99.5 straight to 116.5 and so steps over the slab between 100 and
  // 101; these single points are what checks it.
  EXPECT_FALSE(SolidAt(map, {-250, 99.5, 100}));
  EXPECT_FALSE(SolidAt(map, {-250, 101.5, 100}));
}

TEST_F(MapbuildMapTest, FacesSeparateOpenFromSolidAndFitTheLightMapLimit) {
  ASSERT_GT(map.faceCount, 0);
  for (int f = 0; f < map.faceCount; ++f) {
    const BspFace& face = map.faces[f];
    const BspPlane& plane = map.planes[face.planeIndex];
    const BspTexInfo& texInfo = map.texInfos[face.texInfo];
    // Walls and boxes all lie along the axes, so each piece they are cut into stays a rectangle.
    ASSERT_EQ(face.numEdges, 4) << f;
    ASSERT_GE(plane.type, 0);
    ASSERT_LE(plane.type, 2);
    // The normal points up its axis even for a face that looks down it, so the plane alone does
    // not tell which way a face looks. The samples on either side below do.
    EXPECT_EQ(plane.normal[plane.type], 1.0f);
    EXPECT_EQ(face.lightOffset, -1);
    for (uint8_t style : face.styles) EXPECT_EQ(style, 255);
    for (const auto& p : FaceVertices(map, f)) EXPECT_EQ(p[plane.type], plane.dist) << f;
    // Half a unit is less than the thinnest box: behind a face of the slab, the sample lies at y
    // 100.5, still inside it, and not out in the open beyond.
    EXPECT_FALSE(SolidAt(map, InFrontOfFace(map, f, 0.5))) << "face " << f << " does not look at open space";
    EXPECT_TRUE(SolidAt(map, InFrontOfFace(map, f, -0.5))) << "face " << f << " has no solid behind it";
    EXPECT_EQ((texInfo.flags & TEX_SPECIAL) != 0, Within(kSkylight, InFrontOfFace(map, f, -0.5))) << f;
    for (int axis = 0; axis < 2; ++axis) {
      EXPECT_EQ(texInfo.vecs[axis][3], 0.0f);
      double low = 1e9, high = -1e9;
      for (const auto& p : FaceVertices(map, f)) {
        low = std::min(low, TextureCoordinate(map, f, axis, p));
        high = std::max(high, TextureCoordinate(map, f, axis, p));
      }
      EXPECT_GT(high - low, 0) << f;
      // 240 units are 15 steps of 16, which leaves room for a face that starts between grid lines:
      // 8 to 248 touches the lines from 0 to 256, 16 steps.
      EXPECT_LE(high - low, 240) << f;
    }
    // No more than 17 steps of 16 texture units, as lumo lays the grid out.
    LightGrid grid = LightGridOf(map, f);
    ASSERT_TRUE(grid.valid) << f;
    // The size counts grid points, one more than the steps between them.
    for (int axis = 0; axis < 2; ++axis) EXPECT_LE(grid.size[axis], 18) << f;
  }
}

TEST_F(MapbuildMapTest, EveryFaceBelongsToOneNodeOnItsPlaneAndToTheLeafItFaces) {
  // Counts the nodes that claim each face: 0 at the end means a face no node holds, 2 a face held
  // twice.
  std::vector<int> owners(map.faceCount, 0);
  for (int n = 0; n < map.nodeCount; ++n) {
    const BspNode& node = map.nodes[n];
    for (int f = node.firstFace; f < node.firstFace + node.numFaces; ++f) {
      ASSERT_LT(f, map.faceCount);
      ++owners[f];
      EXPECT_EQ(map.faces[f].planeIndex, node.planeIndex);
    }
  }
  for (int f = 0; f < map.faceCount; ++f) EXPECT_EQ(owners[f], 1) << f;

  for (int f = 0; f < map.faceCount; ++f) {
    const BspLeaf& leaf = map.leafs[LeafAt(map, InFrontOfFace(map, f, 0.5))];
    const uint16_t* first = map.markSurfaces + leaf.firstMarkSurface;
    // Mark surfaces are face indices, and find returns the end of the leaf's range when the face
    // is not in it.
    EXPECT_NE(std::find(first, first + leaf.numMarkSurfaces, f), first + leaf.numMarkSurfaces)
        << "face " << f << " is missing from the leaf it faces";
  }
}

TEST_F(MapbuildMapTest, BoundaryAreaIsCoveredExactlyOnce) {
  // A plain room with one pillar on its floor: the room's six walls, plus the
  // pillar's four sides and top, less the floor under the pillar.
  BuiltMap roomBuild = BuildSceneMap("world 0 0 0 256 256 256\nbox 96 96 0 160 160 128\n");
  ASSERT_EQ(roomBuild.run.exitStatus, 0) << roomBuild.run.standardError;
  BspDataPtr room = NewBspData();
  ASSERT_EQ(LoadBSPFile(roomBuild.mapPath, disk, *room).message(), "");
  double area = 0;
  for (int f = 0; f < room->faceCount; ++f) {
    std::vector<std::array<double, 3>> p = FaceVertices(*room, f);
    double sides[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      // An edge along an axis differs in one coordinate only, so the sum of the differences is its
      // length. Two edges that share a corner give the rectangle's area.
      for (int axis = 0; axis < 3; ++axis) sides[k] += std::fabs(p[k + 1][axis] - p[k][axis]);
    }
    area += sides[0] * sides[1];
  }
  // The pillar's top and the floor it covers are both 64 by 64 and cancel out, which leaves 393216
  // + 32768 = 425984. A gap or a doubled face would change the sum.
  EXPECT_EQ(area, 6.0 * 256 * 256 + 4 * 64 * 128);
}

TEST_F(MapbuildMapTest, EntityTextStartsWithWorldspawnAndKeepsTheSceneKeys) {
  // Built with the lump's size, so the closing zero byte is part of the comparison.
  std::string text(map.entityText, map.entityTextSize);
  EXPECT_EQ(text,
            "{\n\"classname\" \"worldspawn\"\n\"message\" \"probe\"\n}\n"
            "{\n\"classname\" \"light\"\n\"origin\" \"0 0 190\"\n\"light\" \"300\"\n\"style\" \"3\"\n}\n"
            "{\n\"classname\" \"info_null\"\n\"origin\" \"10 20 0\"\n\"targetname\" \"t1\"\n}\n" +
                std::string(1, '\0'));
}

TEST_F(MapbuildMapTest, TexturesLumpHoldsValidMiptexHeaders) {
  ASSERT_GE(map.textureDataSize, 8);
  int32_t count = 0;
  std::memcpy(&count, map.textureData, 4);
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; ++i) {
    int32_t offset = 0, width = 0, height = 0, mip[4];
    std::memcpy(&offset, map.textureData + 4 + 4 * i, 4);
    // A header takes 40 bytes: a name of 16, width and height of 4 each, and four mip offsets of
    // 4.
    ASSERT_LE(offset + 40, map.textureDataSize);
    const uint8_t* header = map.textureData + offset;
    EXPECT_NE(std::memchr(header, 0, 16), nullptr) << "name not terminated";
    std::memcpy(&width, header + 16, 4);
    std::memcpy(&height, header + 20, 4);
    std::memcpy(mip, header + 24, 16);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    for (int level = 0; level < 4; ++level) {
      // Mip offsets count from the header, not from the lump's start. Each level halves both sides
      // and takes one byte per texel.
      EXPECT_LE(offset + mip[level] + (width >> level) * (height >> level), map.textureDataSize);
    }
  }
  for (int t = 0; t < map.texInfoCount; ++t) EXPECT_LT(map.texInfos[t].miptex, count);
}

TEST(MapbuildRunTest, TwoRunsGiveTheSameBytes) {
  std::string scene = ReadFileBytes(LUMO_SOURCE_DIR "/examples/demo.scene");
  BuiltMap first = BuildSceneMap(scene);
  BuiltMap second = BuildSceneMap(scene);
  ASSERT_EQ(first.run.exitStatus, 0) << first.run.standardError;
  ASSERT_EQ(second.run.exitStatus, 0) << second.run.standardError;
  std::string bytes = ReadFileBytes(first.mapPath);
  // Two empty files would be equal as well, so the size is checked first.
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_TRUE(bytes == ReadFileBytes(second.mapPath));
}

// Maps that lumo's tests and comparisons were made with: a change to the
// builder must leave the scenes that do not use a new line kind or option
// byte for byte as they were.
TEST(MapbuildRunTest, ExampleScenesGiveTheBytesTheyAlwaysGave) {
  struct Golden {
    const char* scene;
    size_t size;
    uint64_t fnv1a;  // 64-bit FNV-1a of the whole file
  };
  // Size and hash depend on the example scene as well as on the builder, so an edit to one of
  // these scenes also needs new values here.
  const Golden cases[] = {
      {"demo", 34416, 0x07f258c4abb63f15},
      {"pillar_room", 4532, 0xab8ed259beccec59},
      {"spotlight", 3476, 0x4bd33be8597277bb},
      {"styles", 6032, 0xa9846bcd0f91a8f4},
  };
  for (const Golden& golden : cases) {
    BuiltMap built = BuildSceneMap(ReadFileBytes(LUMO_SOURCE_DIR "/examples/" + std::string(golden.scene) + ".scene"));
    ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    const std::string bytes = ReadFileBytes(built.mapPath);
    uint64_t hash = 0xcbf29ce484222325;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and flip the upper bits of the hash. The product is meant to wrap at 64 bits.
    for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3;
    EXPECT_EQ(bytes.size(), golden.size) << golden.scene;
    EXPECT_EQ(hash, golden.fnv1a) << golden.scene;
  }
}

}  // namespace
