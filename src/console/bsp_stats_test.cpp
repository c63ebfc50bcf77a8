/*
 * Fills the global bspData, calls DrawBspStats and reads the console cells back as text and as one
 * colour letter per cell. StartFreshDisplay comes first in each test, because the tables and the
 * screen are shared between tests. The expected rows are put together here by PanelLine and
 * ByteLine from the counts and a table of record sizes, so they do not depend on the code that
 * draws the panel. The last test loads a map and takes its expected figures from the raw bytes of
 * the same file.
 */
#include "console/bsp_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bsp/bsp_file.h"
#include "console/display_test_support.h"
#include "console/markup.h"
#include "program_support.h"

namespace {

// The fields add up to 6 + 13 + 6 + 6 = 31 characters, the width of columns 47 to 77, as long as
// the count has at most 5 digits and the size at most 6.
std::string PanelLine(int count, const char* name, int bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "%5d %-13s%6d bytes", count, name, bytes);
  return line;
}

// Six blanks stand where PanelLine has the count and its space, so the names line up.
std::string ByteLine(const char* name, int bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "      %-13s%6d bytes", name, bytes);
  return line;
}

// The panel rows 9 to 22 for table sizes given in the order of the panel.
void ExpectTableLines(const int (&counts)[10], int textureCount, int textureBytes, int lightBytes, int visBytes,
                      int entityBytes) {
  static const char* const kNames[] = {"planes",       "vertexes",  "nodes", "texinfo", "faces",
                                       "clipnodes",    "leafs",     "marksurfaces", "surfedges", "edges"};
  // Bytes per record in the order of kNames; 4 texinfo records, for example, must show as 160
  // bytes.
  static const int kRecordSizes[] = {20, 12, 24, 40, 20, 8, 28, 2, 4, 4};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ScreenText(9 + i, 47, 77), PanelLine(counts[i], kNames[i], counts[i] * kRecordSizes[i])) << kNames[i];
  }
  EXPECT_EQ(ScreenText(19, 47, 77), PanelLine(textureCount, "textures", textureBytes));
  EXPECT_EQ(ScreenText(20, 47, 77), ByteLine("lightdata", lightBytes));
  EXPECT_EQ(ScreenText(21, 47, 77), ByteLine("visdata", visBytes));
  EXPECT_EQ(ScreenText(22, 47, 77), ByteLine("entdata", entityBytes));
}

TEST(BspStatsTest, HandBuiltCountsWithAnEmptyTexturesLump) {
  StartFreshDisplay();
  bspData.planeCount = 1;
  bspData.vertexCount = 2;
  bspData.nodeCount = 3;
  bspData.texInfoCount = 4;
  bspData.faceCount = 5;
  bspData.clipNodeCount = 6;
  bspData.leafCount = 7;
  bspData.markSurfaceCount = 8;
  bspData.surfEdgeCount = 9;
  bspData.edgeCount = 10;
  bspData.lightDataSize = 1234;
  bspData.visDataSize = 56;
  bspData.entityTextSize = 789;
  // Read as a count these bytes would give 1431655765, so the 0 expected on row 19 shows that they
  // were not used.
  std::memset(bspData.textureData, 0x55, 4);  // ignored while the lump is empty
  // The panel must leave row 7 and column 46 alone.
  FillCells(46, 5, 1, 18, 'q');
  FillCells(47, 7, 31, 1, 'q');

  DrawBspStats();
  EXPECT_EQ(ScreenText(5, 47, 77), "Map file data:                 ");
  EXPECT_EQ(ScreenText(6, 47, 77), "      none                     ");
  // One cell comes from the column 46 fill and 31 from the row 7 fill.
  EXPECT_EQ(ScreenText(7, 46, 77), std::string(32, 'q'));
  EXPECT_EQ(ScreenText(8, 47, 77), "BSP file data:                 ");
  ExpectTableLines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0, 1234, 56, 789);
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(ScreenText(row, 46, 46), "q") << row;

  EXPECT_EQ(ScreenForeColors(5, 47, 60), std::string(14, 'f'));
  EXPECT_EQ(ScreenForeColors(6, 53, 56), "ffff");
  // Six green cells for the count and its space, 13 yellow for the name, 12 light cyan for the
  // size and its unit.
  EXPECT_EQ(ScreenForeColors(9, 47, 77), std::string(6, 'a') + std::string(13, 'e') + std::string(12, 'b'));
  // The fixed empty-textures line has its blanks before the 0 in yellow.
  EXPECT_EQ(ScreenForeColors(19, 47, 77), std::string(6, 'a') + std::string(18, 'e') + std::string(7, 'b'));
  EXPECT_EQ(ScreenForeColors(20, 47, 77), std::string(6, 'a') + std::string(13, 'e') + std::string(12, 'b'));
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(ScreenBackColors(row, 47, 77), std::string(31, '1')) << row;
  // The cursor ends at the panel's left edge, one row below its last line, with the light cyan of
  // the sizes still set.
  EXPECT_EQ(consoleCursorColumn, 47);
  EXPECT_EQ(consoleCursorRow, 23);
  EXPECT_EQ(consoleForeground, 11);
}

TEST(BspStatsTest, TexturesLineShowsTheCountAtTheStartOfTheLump) {
  StartFreshDisplay();
  int32_t textureCount = 17;
  std::memcpy(bspData.textureData, &textureCount, 4);
  // The size must be above 0 here, as the count in the lump is ignored while the lump is empty.
  bspData.textureDataSize = 20468;
  DrawBspStats();
  EXPECT_EQ(ScreenText(19, 47, 77), "   17 textures      20468 bytes");
}

TEST(BspStatsTest, WideNumbersPushTheirLineAndLeaveOldCharactersBehind) {
  StartFreshDisplay();
  bspData.vertexCount = 123456;
  DrawBspStats();
  // Count and size are each one digit too wide for their fields, so the line takes 33 cells and
  // ends in column 79; 123456 * 12 is 1481472.
  EXPECT_EQ(ScreenText(10, 47, 79), "123456 vertexes     1481472 bytes");
  bspData.vertexCount = 1;
  DrawBspStats();
  // The new line ends in column 77 again, and the "es" of the older "bytes" stays in columns 78
  // and 79.
  EXPECT_EQ(ScreenText(10, 47, 79), "    1 vertexes         12 byteses");
}

// Copies the bytes because the offset need not be aligned; a word that runs past the end reads as
// 0.
int32_t Word(const std::string& bytes, size_t at) {
  int32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(BspStatsTest, RealMapShowsTheSizesOfItsLumps) {
  const char* const kMap = "prefab_spawner.bsp";
  if (!SharedMapExists(kMap)) GTEST_SKIP() << "shared maps not present";
  StartFreshDisplay();
  LoadBSPFile(SharedMapPath(kMap).c_str());

  // Sizes straight from the file's lump directory, lump n at bytes 4 + 8n.
  std::string file = ReadFileBytes(SharedMapPath(kMap));
  // An entry holds the offset and then the length, hence the second 4: the length of lump 3 is at
  // byte 32.
  auto length = [&](int lump) { return Word(file, 4 + 8 * lump + 4); };
  // Planes, vertexes, nodes, texinfo, faces, clipnodes, leafs, marksurfaces, surfedges, edges.
  const int lumps[10] = {1, 3, 5, 6, 7, 9, 10, 11, 13, 12};
  const int recordSizes[10] = {20, 12, 24, 40, 20, 8, 28, 2, 4, 4};
  int counts[10];
  for (int i = 0; i < 10; ++i) counts[i] = length(lumps[i]) / recordSizes[i];
  // A known face count keeps the test from passing on zeros from a file that could not be read.
  ASSERT_EQ(counts[4], 110);
  // The offset of lump 2 is at byte 20, and the int32 it points to is the texture count.
  int textureCount = Word(file, static_cast<size_t>(Word(file, 4 + 8 * 2)));
  ASSERT_GT(textureCount, 0);

  DrawBspStats();
  ExpectTableLines(counts, textureCount, length(2), length(8), length(4), length(0));
}

}  // namespace
