/*
 * Runs the lumo program on maps in a temporary folder and checks what it leaves there. Damaged
 * maps, mostly built from the tiny map with one fault put in, must end the run with status 1 and a
 * closing message that names the fault, with the map's bytes unchanged. A real map must come back
 * lit under its own name. In both tests the folder may hold only the map and its log afterwards.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bsp/bsp_format.h"
#include "bsp_fixture_support.h"
#include "program_support.h"

namespace {

// Treats the lump's bytes as an array of Record and returns a reference into them, so assigning to
// a field changes the lump in place. The index must lie within the lump, and the reference ends
// when the lump's string is resized.
template <typename Record>
Record& RecordIn(LumpBytes& lumps, int lump, size_t index) {
  return reinterpret_cast<Record*>(lumps[lump].data())[index];
}

TEST(BspProgramTest, ADamagedMapEndsTheRunAndStaysAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;    // empty when the shared map it needs is missing
    std::string message;  // for the map named "map" in the run's folder
  };
  // Starts from a new copy of the tiny map's lumps each time, so every case built here carries
  // just its own fault.
  auto withLumps = [](const std::function<void(LumpBytes&)>& change) {
    LumpBytes lumps = TinyMapLumps();
    change(lumps);
    return BuildBspFile(lumps);
  };
  std::string newer = SharedMapExists("brick01.bsp") ? ReadFileBytes(SharedMapPath("brick01.bsp")) : "";
  if (!newer.empty()) PutWord(newer, 0, 30);
  std::string cut = BuildBspFile(TinyMapLumps());
  int32_t nodesOffset = WordAt(cut, LumpOffsetField(LUMP_NODES));
  int32_t cutSize = static_cast<int32_t>(cut.size());
  // The nodes lump now claims the length of the whole file, so it ends past the file by exactly
  // its own offset: at offset 200 in a file of 1000 bytes it would run to byte 1200.
  PutWord(cut, LumpLengthField(LUMP_NODES), cutSize);

  const std::vector<Case> cases = {
      {"version 30", newer, "map.bsp is version 30, not 29"},
      {"extension directory with two lumps of one name",
       WithExtensionDirectory(BuildBspFile(TinyMapLumps()), {{"TWICE", "a"}, {"TWICE", "b"}}),
       "LoadBSPFile: the extension directory holds two lumps named \"TWICE\""},
      {"nodes lump cut by the end of the file", cut,
       "LoadBSPFile: nodes lump runs from byte " + std::to_string(nodesOffset) + " to byte " +
           std::to_string(nodesOffset + cutSize) + ", past the end of the file at " + std::to_string(cutSize)},
      {"node tree that loops",
       withLumps([](LumpBytes& l) { RecordIn<BspNode>(l, LUMP_NODES, 1).children[1] = 0; }),
       "LoadBSPFile: node 1 leads to node 0 a second time; the node tree loops or shares nodes"},
      {"face on a plane the map lacks",
       withLumps([](LumpBytes& l) { RecordIn<BspFace>(l, LUMP_FACES, 0).planeIndex = 9000; }),
       "LoadBSPFile: face 0 uses plane 9000, but the map has 2 planes"},
      // Written back between quotes, the value would end early and the next
      // run would refuse the map; this run refuses it before touching it.
      {"entity value holding a double quote",
       withLumps([](LumpBytes& l) {
         // The closing zero byte is added separately because a std::string made from a literal
         // stops before the literal's own.
         l[LUMP_ENTITIES] = std::string("{ \"classname\" \"worldspawn\" \"message\" he\"llo }\n") + '\0';
       }),
       "LoadEntities: entity 0 key \"message\" has a value holding a double quote; values may not hold one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes.empty()) continue;
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/map.bsp", c.bytes);

    ProgramResult result = RunLumo({"map"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    // Only the end is compared, since the run may print other text before the error.
    EXPECT_TRUE(EndsWith(result.standardOutput, "*** Error ***\nAborting Marl compile.\n" + c.message + "\n"))
        << result.standardOutput;
    EXPECT_TRUE(ReadFileBytes(dir + "/map.bsp") == c.bytes) << "the map changed";
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"map.bsp", "map.log"}));
  }
}

// The whole run rewrites the map through its replacement: every lump that
// lighting does not touch comes back unchanged, the permission bits stay and
// nothing is left beside the map but its log.
TEST(BspProgramTest, ALitMapIsRewrittenInPlace) {
  SKIP_WITHOUT_SHARED_MAP("prefab_spawner.bsp");
  std::string dir = MakeTempDir();
  std::string map = CopyFileTo(SharedMapPath("prefab_spawner.bsp"), dir, "spawner.bsp");
  // 0640 differs from the 0644 that a new file usually gets under a umask of 022, so a replacement
  // that lost the mode would show.
  ASSERT_EQ(chmod(map.c_str(), 0640), 0);
  LumpBytes before = LumpsOfFile(ReadFileBytes(map));

  ProgramResult result = RunLumo({"spawner"}, dir);
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
  std::string file = ReadFileBytes(map);
  ExpectSavedLayout(file);
  LumpBytes after = LumpsOfFile(file);
  for (int lump : {LUMP_PLANES, LUMP_TEXTURES, LUMP_VERTEXES, LUMP_VISIBILITY, LUMP_NODES, LUMP_TEXINFO,
                   LUMP_CLIPNODES, LUMP_LEAFS, LUMP_MARKSURFACES, LUMP_EDGES, LUMP_SURFEDGES, LUMP_MODELS}) {
    EXPECT_TRUE(after[lump] == before[lump]) << "lump " << lump << " changed";
  }
  // Lighting may change a face's styles and light offset, but never the number of faces, so only
  // the size is compared.
  EXPECT_EQ(after[LUMP_FACES].size(), before[LUMP_FACES].size());
  struct stat info;
  ASSERT_EQ(stat(map.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"spawner.bsp", "spawner.log"}));
}

}  // namespace
