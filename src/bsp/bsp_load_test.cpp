/*
 * Runs LoadBSPFile over small BSP files built in memory and written to a temporary path, then
 * compares the resulting tables or the exact error text. Cases start from the lumps of
 * TinyMapLumps, change one thing and let BuildBspFile lay out the file, so a failure points at
 * that single change. Damage to the directory itself is written into the finished bytes instead,
 * since the builder would otherwise compute a correct one. The fixture hands each load fresh
 * tables, which lets a test ask whether a failed load had already begun to fill them. The numbers
 * in the expected messages come from the sizes of the tiny map: 2 planes, 4 edges, 4 vertexes, 3
 * surfedges, 2 nodes and 2 leafs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_lumps.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "program_support.h"

namespace {

// Views the bytes of a lump as records and returns a reference into them, so an assignment changes
// the lump in place. Neither the index nor the record type is checked against the lump, and the
// reference is dead once the lump's bytes are resized or replaced.
template <typename Record>
Record& RecordIn(LumpBytes& lumps, int lump, size_t index) {
  return reinterpret_cast<Record*>(lumps[lump].data())[index];
}

// Keeps the tables of the latest load in bsp_, so a test can look at them after LoadBytes has
// returned the message.
class BspLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = MakeTempDir() + "/map.bsp"; }

  // Loads bytes from a file into fresh tables and returns the error message,
  // "" when none; a failed load must leave the file as it was.
  std::string LoadBytes(const std::string& bytes) {
    // A table count left over from an earlier load would spoil the AllCountsZero checks, so the
    // old tables are dropped before each load.
    bsp_ = NewBspData();
    WriteFileBytes(path_, bytes);
    Status status = LoadBSPFile(path_, disk_, *bsp_);
    // A damaged map must be reported as an ordinary error, not as an interruption, and the message
    // alone would not show the difference.
    EXPECT_FALSE(status.interrupted());
    EXPECT_EQ(ReadFileBytes(path_), bytes) << "the load changed the map";
    return status.message();
  }

  PosixDisk disk_;
  BspDataPtr bsp_;
  std::string path_;
};

TEST_F(BspLoadTest, FillsEveryTableFromASoundMap) {
  LumpBytes lumps = TinyMapLumps();
  // An ASSERT, because comparing tables after a failed load would only add follow-on errors.
  ASSERT_EQ(LoadBytes(BuildBspFile(lumps)), "");
  ExpectTablesHold(*bsp_, lumps);
  // The fields the lighting reads land where the format puts them.
  EXPECT_EQ(bsp_->faces[0].numEdges, 3);
  // The sign gives the direction: -3 is edge 3 walked from its second vertex to its first. It also
  // shows that the signed value survives the byte-order pass.
  EXPECT_EQ(bsp_->surfEdges[2], -3);
  // A negative child c is leaf -1 - c, so -1 is leaf 0, whose contents are checked on the next
  // line.
  EXPECT_EQ(bsp_->nodes[0].children[1], -1);
  EXPECT_EQ(bsp_->leafs[0].contents, CONTENTS_SOLID);
  EXPECT_FLOAT_EQ(bsp_->planes[1].dist, 64);
}

// Files the loader must accept: what it does not follow it does not check.
TEST_F(BspLoadTest, AcceptsWhatItNeedNotRefuse) {
  // The counterpart of the refusal tests: each change here is odd or useless data that the
  // lighting does not reach. A stricter check in the loader would fail here first.
  struct Case {
    const char* name;
    std::function<void(LumpBytes&)> change;
  };
  // Worked numbers: the textures lump has 15 bytes, and a count of 2 needs 4 + 2 * 4 = 12, so it
  // fits. Surfedge 2 is -3, so the walk takes v[1] of edge 3 and its v[0] may hold 999. An
  // entities lump has records of one byte, so 30 is as good a length as any.
  const std::vector<Case> cases = {
      {"entities lump of 30 bytes", [](LumpBytes& l) { l[LUMP_ENTITIES].resize(30); }},
      {"empty textures lump", [](LumpBytes& l) { l[LUMP_TEXTURES].clear(); }},
      {"texture count whose words just fit", [](LumpBytes& l) { PutWord(l[LUMP_TEXTURES], 0, 2); }},
      {"every lump empty", [](LumpBytes& l) { l = LumpBytes{}; }},
      {"face without edges", [](LumpBytes& l) { RecordIn<BspFace>(l, LUMP_FACES, 0).numEdges = 0; }},
      {"bad vertex at the end of an edge that is not followed",
       [](LumpBytes& l) { RecordIn<BspEdge>(l, LUMP_EDGES, 3).v[0] = 999; }},
      {"bad edge 0 that no face uses", [](LumpBytes& l) { RecordIn<BspEdge>(l, LUMP_EDGES, 0).v[1] = 999; }},
      {"node not reached from node 0",
       [](LumpBytes& l) {
         // Appended as node 2 behind the two sound nodes. Its plane 999 and child node 5 are both
         // outside their tables, so the load would fail if the walk visited it.
         BspNode orphan{};
         orphan.planeIndex = 999;
         orphan.children[0] = 5;
         l[LUMP_NODES] += RecordBytes(std::vector<BspNode>{orphan});
       }},
      {"leaf with contents 0 that no node reaches",
       [](LumpBytes& l) { l[LUMP_LEAFS] += RecordBytes(std::vector<BspLeaf>{BspLeaf{}}); }},
      {"no nodes at all", [](LumpBytes& l) { l[LUMP_NODES].clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumpBytes lumps = TinyMapLumps();
    c.change(lumps);
    // Stops at the first refused case, since the comparison below needs filled tables.
    ASSERT_EQ(LoadBytes(BuildBspFile(lumps)), "");
    ExpectTablesHold(*bsp_, lumps);
  }
}

// The build step takes the path because some messages quote it, and the path is known only once
// the fixture has been set up.
struct DamagedCase {
  const char* name;
  // Builds the file and the message it must end with.
  std::function<std::pair<std::string, std::string>(const std::string& path)> build;
  // True when the fault is found before the copy loop, so every count must still be zero. An odd
  // lump size is found inside that loop, after earlier lumps have been stored, so those cases say
  // false.
  bool failsBeforeCopying;
};

// For damage inside a lump: the change comes before the file is built, so offsets and lengths in
// the directory match the changed lumps.
std::pair<std::string, std::string> WithLumps(const std::function<void(LumpBytes&)>& change,
                                              const std::string& message) {
  LumpBytes lumps = TinyMapLumps();
  change(lumps);
  return {BuildBspFile(lumps), message};
}

// For damage to the directory: one entry is overwritten in a sound file and the lump bytes stay
// where they were, so the entry no longer describes them.
std::pair<std::string, std::string> WithDirectory(int lump, int32_t offset, int32_t length,
                                                  const std::string& message) {
  std::string file = BuildBspFile(TinyMapLumps());
  PutWord(file, LumpOffsetField(lump), offset);
  PutWord(file, LumpLengthField(lump), length);
  return {file, message};
}

std::vector<DamagedCase> DamagedFiles() {
  // The size of the undamaged file. Overwriting a directory entry does not alter it, so it is also
  // the end of file that the messages quote.
  const int32_t tinySize = static_cast<int32_t>(BuildBspFile(TinyMapLumps()).size());
  auto lightingOffset = [] { return WordAt(BuildBspFile(TinyMapLumps()), LumpOffsetField(LUMP_LIGHTING)); };
  return {
      {"empty file",
       [](const std::string& path) {
         return std::make_pair(std::string(), "LoadBSPFile: " + path + " holds 0 bytes, fewer than the 124 of the header");
       },
       true},
      {"file cut inside the header",
       [](const std::string& path) {
         // One byte short of the 124-byte header, the longest file that this check must still
         // refuse.
         return std::make_pair(BuildBspFile(TinyMapLumps()).substr(0, 123),
                               "LoadBSPFile: " + path + " holds 123 bytes, fewer than the 124 of the header");
       },
       true},
      {"version 30",
       [](const std::string& path) {
         return std::make_pair(BuildBspFile(TinyMapLumps(), 30), path + " is version 30, not 29");
       },
       true},
      {"file cut inside the last lump",
       [](const std::string&) {
         std::string file = BuildBspFile(TinyMapLumps());
         int32_t offset = WordAt(file, LumpOffsetField(LUMP_MODELS));
         // Leaves 10 of the 64 bytes of the single model. Models come first in load order, so this
         // lump is the one reported.
         file.resize(static_cast<size_t>(offset) + 10);
         return std::make_pair(file, "LoadBSPFile: models lump runs from byte " + std::to_string(offset) +
                                         " to byte " + std::to_string(offset + 64) +
                                         ", past the end of the file at " + std::to_string(offset + 10));
       },
       true},
      {"lump longer than the file",
       [=](const std::string&) {
         // The lump starts behind the header, so a length equal to the whole file must run past
         // its end.
         int32_t offset = lightingOffset();
         return WithDirectory(LUMP_LIGHTING, offset, tinySize, "LoadBSPFile: lighting lump runs from byte " +
                                                                   std::to_string(offset) + " to byte " +
                                                                   std::to_string(offset + tinySize) +
                                                                   ", past the end of the file at " +
                                                                   std::to_string(tinySize));
       },
       true},
      {"offset and length whose sum overflows 32 bits",
       [=](const std::string&) {
         // 2147483647 + 8 is 2147483655, which only a 64-bit sum can hold. In 32 bits it would
         // wrap to a negative end and seem to lie inside the file.
         return WithDirectory(LUMP_ENTITIES, INT32_MAX, 8,
                              "LoadBSPFile: entities lump runs from byte 2147483647 to byte 2147483655, past the "
                              "end of the file at " + std::to_string(tinySize));
       },
       true},
      {"negative offset",
       [](const std::string&) {
         // The length is exactly one plane record, so the offset is the only fault.
         return WithDirectory(LUMP_PLANES, -20, 20, "LoadBSPFile: planes lump has the negative offset -20");
       },
       true},
      {"negative length",
       [=](const std::string&) {
         // Offset 124 is the first byte after the header and valid in itself, which leaves the
         // length as the only fault.
         return WithDirectory(LUMP_VISIBILITY, 124, -4, "LoadBSPFile: visibility lump has the negative length -4");
       },
       true},
      {"planes lump of 30 bytes",
       [](const std::string&) {
         // 30 % 20 leaves 10 bytes over. Models and vertexes precede planes in load order, so
         // their counts are already set when this fails.
         return WithLumps([](LumpBytes& l) { l[LUMP_PLANES].resize(30); }, "LoadBSPFile: odd lump size");
       },
       false},
      {"edges lump of 6 bytes",
       [](const std::string&) {
         // 6 % 4 leaves 2 bytes over, half an edge.
         return WithLumps([](LumpBytes& l) { l[LUMP_EDGES].resize(6); }, "LoadBSPFile: odd lump size");
       },
       false},
      {"negative texture count",
       [](const std::string&) {
         // Word 0 of the textures lump is its count; the rest of the lump stays sound.
         return WithLumps([](LumpBytes& l) { PutWord(l[LUMP_TEXTURES], 0, -1); },
                          "LoadBSPFile: textures lump of 15 bytes cannot hold its texture count -1 and as many "
                          "offsets");
       },
       true},
      {"texture count one word too many",
       [](const std::string&) {
         // A count of 3 needs 4 + 3 * 4 = 16 bytes, one more than the lump has. Together with the
         // accepted count of 2 this pins the limit from both sides.
         return WithLumps([](LumpBytes& l) { PutWord(l[LUMP_TEXTURES], 0, 3); },
                          "LoadBSPFile: textures lump of 15 bytes cannot hold its texture count 3 and as many "
                          "offsets");
       },
       true},
      {"texture count that would overflow",
       [](const std::string&) {
         // (2147483647 + 1) * 4 is 2 to the power 33, which would wrap to 0 in 32 bits and pass as
         // a size that fits.
         return WithLumps([](LumpBytes& l) { PutWord(l[LUMP_TEXTURES], 0, INT32_MAX); },
                          "LoadBSPFile: textures lump of 15 bytes cannot hold its texture count 2147483647 and "
                          "as many offsets");
       },
       true},
      {"textures lump too short for its count",
       [](const std::string&) {
         // The count is a four-byte word, so with two bytes it must not even be read.
         return WithLumps([](LumpBytes& l) { l[LUMP_TEXTURES] = "ab"; },
                          "LoadBSPFile: textures lump holds 2 bytes, too few for its texture count");
       },
       true},
  };
}

TEST_F(BspLoadTest, EndsOnADamagedDirectoryAndLeavesTheFile) {
  for (const DamagedCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    auto [file, expected] = c.build(path_);
    EXPECT_EQ(LoadBytes(file), expected);
    if (c.failsBeforeCopying) {
      EXPECT_TRUE(AllCountsZero(*bsp_)) << "a table was filled before the check";
    }
  }
}

// Each lump one record (or byte) larger than its table, served from a block
// of zero bytes appended to a sound map.
TEST_F(BspLoadTest, EndsOnEveryLumpLargerThanItsTable) {
  std::string base = BuildBspFile(TinyMapLumps());
  int32_t blockOffset = static_cast<int32_t>(base.size());
  // The textures table has the largest capacity in bytes and a model, at 64 bytes, is the largest
  // record, so this block covers each oversized lump. The lump therefore lies inside the file, and
  // the size of the table is what stops it.
  base.resize(base.size() + MAX_MAP_MIPTEX + 64, '\0');
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    const LumpDescription& description = DescribeLump(lump);
    // The lighting's limit is that of the directory's numbers themselves.
    if (description.home == LumpHome::kGrowing) continue;
    SCOPED_TRACE(description.name);
    // For planes this is 8192 * 20 + 20 = 163860 bytes: still a whole number of records, but one
    // too many.
    int32_t length = description.capacityBytes() + description.recordSize;
    std::string file = base;
    // Only this entry is pointed at the zero block; the other lumps keep their sound data.
    PutWord(file, LumpOffsetField(lump), blockOffset);
    PutWord(file, LumpLengthField(lump), length);
    EXPECT_EQ(LoadBytes(file), std::string("LoadBSPFile: ") + description.name + " lump holds " +
                                   std::to_string(length) + " bytes, more than the " +
                                   std::to_string(description.capacityBytes()) + " that fit");
    EXPECT_TRUE(AllCountsZero(*bsp_));

    // Exactly full is no fault. Zeroed faces, nodes and leafs would fail the
    // index checks instead (a zero node leads to itself, a zero leaf has
    // contents 0), so those three are left to the cases above.
    if (lump == LUMP_FACES || lump == LUMP_NODES || lump == LUMP_LEAFS) continue;
    // Zeroes pass the index checks for the remaining lumps: a zero surfedge names edge 0, a zero
    // edge names vertex 0, and a zero texture count needs no offsets.
    PutWord(file, LumpLengthField(lump), description.capacityBytes());
    EXPECT_EQ(LoadBytes(file), "");
  }
}

TEST_F(BspLoadTest, EndsOnAnIndexThatTheLightingWouldFollow) {
  struct Case {
    const char* name;
    std::function<void(LumpBytes&)> change;
    const char* message;
  };
  // The written return type matters: without it the lambda would return a copy, and the changes
  // below would not reach the lump.
  auto face = [](LumpBytes& l) -> BspFace& { return RecordIn<BspFace>(l, LUMP_FACES, 0); };
  auto node = [](LumpBytes& l, size_t i) -> BspNode& { return RecordIn<BspNode>(l, LUMP_NODES, i); };
  // Face 0 uses surfedges 0 to 2, where surfedge 1 names edge 2 and surfedge 2 names edge 3
  // backward. PutWord takes byte offsets, so 4 is surfedge 1 and 8 is surfedge 2. Child -3 is leaf
  // -1 + 3 = 2, and -32768 is leaf 32767. First edge 2147483647 with three edges ends at
  // 2147483649. The smallest int32 has no positive counterpart in 32 bits, so its range has to be
  // tested without a plain negation.
  const std::vector<Case> cases = {
      {"face plane past the end", [&](LumpBytes& l) { face(l).planeIndex = 2; },
       "LoadBSPFile: face 0 uses plane 2, but the map has 2 planes"},
      {"negative face plane", [&](LumpBytes& l) { face(l).planeIndex = -1; },
       "LoadBSPFile: face 0 uses plane -1, but the map has 2 planes"},
      {"face texinfo past the end", [&](LumpBytes& l) { face(l).texInfo = 1; },
       "LoadBSPFile: face 0 uses texinfo 1, but the map has 1 texinfos"},
      {"negative face texinfo", [&](LumpBytes& l) { face(l).texInfo = -3; },
       "LoadBSPFile: face 0 uses texinfo -3, but the map has 1 texinfos"},
      {"negative first edge", [&](LumpBytes& l) { face(l).firstEdge = -1; },
       "LoadBSPFile: face 0 starts at the negative surfedge -1"},
      {"negative edge count", [&](LumpBytes& l) { face(l).numEdges = -2; },
       "LoadBSPFile: face 0 has the negative edge count -2"},
      {"surfedges past the end", [&](LumpBytes& l) { face(l).firstEdge = 1; },
       "LoadBSPFile: face 0 uses surfedges 1 to 3, but the map has 3 surfedges"},
      {"surfedge range that overflows 32 bits", [&](LumpBytes& l) { face(l).firstEdge = INT32_MAX; },
       "LoadBSPFile: face 0 uses surfedges 2147483647 to 2147483649, but the map has 3 surfedges"},
      {"surfedge naming edge 4 of 4", [](LumpBytes& l) { PutWord(l[LUMP_SURFEDGES], 4, 4); },
       "LoadBSPFile: surfedge 1 (face 0) uses edge 4, but the map has 4 edges"},
      {"surfedge naming edge -4 of 4", [](LumpBytes& l) { PutWord(l[LUMP_SURFEDGES], 8, -4); },
       "LoadBSPFile: surfedge 2 (face 0) uses edge -4, but the map has 4 edges"},
      {"surfedge of the smallest int32", [](LumpBytes& l) { PutWord(l[LUMP_SURFEDGES], 0, INT32_MIN); },
       "LoadBSPFile: surfedge 0 (face 0) uses edge -2147483648, but the map has 4 edges"},
      {"forward edge with a bad first vertex", [](LumpBytes& l) { RecordIn<BspEdge>(l, LUMP_EDGES, 2).v[0] = 4; },
       "LoadBSPFile: edge 2 (surfedge 1, face 0) uses vertex 4, but the map has 4 vertexes"},
      {"backward edge with a bad second vertex",
       [](LumpBytes& l) { RecordIn<BspEdge>(l, LUMP_EDGES, 3).v[1] = 65535; },
       "LoadBSPFile: edge 3 (surfedge 2, face 0) uses vertex 65535, but the map has 4 vertexes"},
      {"node plane past the end", [&](LumpBytes& l) { node(l, 1).planeIndex = 2; },
       "LoadBSPFile: node 1 uses plane 2, but the map has 2 planes"},
      {"negative node plane", [&](LumpBytes& l) { node(l, 0).planeIndex = -7; },
       "LoadBSPFile: node 0 uses plane -7, but the map has 2 planes"},
      {"child node past the end", [&](LumpBytes& l) { node(l, 1).children[1] = 2; },
       "LoadBSPFile: node 1 has child node 2, but the map has 2 nodes"},
      {"child leaf past the end", [&](LumpBytes& l) { node(l, 0).children[1] = -3; },
       "LoadBSPFile: node 0 has child leaf 2, but the map has 2 leafs"},
      {"child leaf of the smallest int16", [&](LumpBytes& l) { node(l, 0).children[0] = -32768; },
       "LoadBSPFile: node 0 has child leaf 32767, but the map has 2 leafs"},
      {"leaf with contents 0", [](LumpBytes& l) { RecordIn<BspLeaf>(l, LUMP_LEAFS, 1).contents = 0; },
       "LoadBSPFile: leaf 1 (child of node 1) has contents 0, but leaf contents must be negative"},
      {"leaf with positive contents", [](LumpBytes& l) { RecordIn<BspLeaf>(l, LUMP_LEAFS, 0).contents = 5; },
       "LoadBSPFile: leaf 0 (child of node 0) has contents 5, but leaf contents must be negative"},
      {"node leading back to the root", [&](LumpBytes& l) { node(l, 1).children[0] = 0; },
       "LoadBSPFile: node 1 leads to node 0 a second time; the node tree loops or shares nodes"},
      {"node leading to itself", [&](LumpBytes& l) { node(l, 1).children[1] = 1; },
       "LoadBSPFile: node 1 leads to node 1 a second time; the node tree loops or shares nodes"},
      {"two children sharing a node", [&](LumpBytes& l) { node(l, 0).children[1] = 1; },
       "LoadBSPFile: node 0 leads to node 1 a second time; the node tree loops or shares nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumpBytes lumps = TinyMapLumps();
    c.change(lumps);
    EXPECT_EQ(LoadBytes(BuildBspFile(lumps)), c.message);
  }
}

// A chain as deep as a tree can be must be walked without recursion.
TEST_F(BspLoadTest, WalksTheDeepestTreeWithoutRecursion) {
  LumpBytes lumps = TinyMapLumps();
  std::vector<BspNode> chain(MAX_MAP_NODES);
  for (int i = 0; i < MAX_MAP_NODES; ++i) {
    // The tiny map has two planes, so the index alternates between 0 and 1 to stay valid.
    chain[i].planeIndex = i % 2;
    // Each node leads to the next, and the last, node 32766, ends in leaf 0. The largest child
    // index is 32766, which fits an int16_t.
    chain[i].children[0] = static_cast<int16_t>(i + 1 < MAX_MAP_NODES ? i + 1 : -1);
    // Leaf 1, shared by all the nodes: a leaf may be reached repeatedly, a node may not.
    chain[i].children[1] = -2;
  }
  lumps[LUMP_NODES] = RecordBytes(chain);
  EXPECT_EQ(LoadBytes(BuildBspFile(lumps)), "");
  EXPECT_EQ(bsp_->nodeCount, MAX_MAP_NODES);

  // The same chain closed into a loop at its end.
  RecordIn<BspNode>(lumps, LUMP_NODES, MAX_MAP_NODES - 1).children[0] = 100;
  // Node 100 was already visited on the way down, so the last link must be reported instead of
  // followed forever.
  EXPECT_EQ(LoadBytes(BuildBspFile(lumps)),
            "LoadBSPFile: node 32766 leads to node 100 a second time; the node tree loops or shares nodes");
}

TEST_F(BspLoadTest, EndsWhenTheFileCannotBeOpened) {
  std::string missing = path_ + ".absent";
  BspDataPtr bsp = NewBspData();
  // Calls the loader directly, because LoadBytes would first create the file.
  EXPECT_EQ(LoadBSPFile(missing, disk_, *bsp).message(), "Error opening " + missing + ": No such file or directory");
  EXPECT_TRUE(AllCountsZero(*bsp));
}

}  // namespace
