/*
 * Checks the table figures derived from a map, first as plain values and then as the rows the
 * display draws from them. The value tests turn each figure into a line of text and compare those.
 * The screen tests give the display a callback that fills the figures, print a note, and read
 * columns 47 to 77 of rows 9 to 22 back. All of them count on one order: ten record tables, the
 * textures, then light, vis and entity data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_stats.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "common/table_figure.h"
#include "display_fixture.h"
#include "program_support.h"

namespace {

std::vector<TableFigure> FiguresOf(const BspData& bsp) {
  std::vector<TableFigure> figures;
  TableFiguresOf(bsp, figures);
  return figures;
}

// Puts all four fields of a figure into one line, such as "records planes 1 20", so that a failed
// comparison shows at once which of them differs.
std::string Describe(const TableFigure& figure) {
  const char* kind = figure.kind == TableFigure::Kind::kRecords  ? "records"
                     : figure.kind == TableFigure::Kind::kTextures ? "textures"
                                                                   : "bytes";
  char text[96];
  std::snprintf(text, sizeof text, "%s %s %d %d", kind, figure.label, figure.count, figure.bytes);
  return text;
}

// Keeps the order of the figures, so one comparison of the result checks their order and number as
// well as their values.
std::vector<std::string> Describe(const std::vector<TableFigure>& figures) {
  std::vector<std::string> lines;
  for (const TableFigure& figure : figures) lines.push_back(Describe(figure));
  return lines;
}

// The ten record counts all differ, so two tables swapped by mistake cannot pass. The last number
// is count times record size: 3 nodes of 24 bytes give 72, 7 leafs of 28 give 196. The byte lumps
// have no records, and their size stands as the count too.
TEST(PanelFiguresTest, CountsTimesRecordSizesInThePanelOrder) {
  BspDataPtr bsp = NewBspData();
  bsp->planeCount = 1;
  bsp->vertexCount = 2;
  bsp->nodeCount = 3;
  bsp->texInfoCount = 4;
  bsp->faceCount = 5;
  bsp->clipNodeCount = 6;
  bsp->leafCount = 7;
  bsp->markSurfaceCount = 8;
  bsp->surfEdgeCount = 9;
  bsp->edgeCount = 10;
  bsp->lightBytes().resize(1234);
  bsp->visDataSize = 56;
  bsp->entityTextSize = 789;
  bsp->modelCount = 3;                    // not on the panel
  // Taken for a count, these four bytes would read 1431655765, while the expected line has 0.
  std::memset(bsp->textureData, 0x55, 4);  // ignored while the lump is empty

  EXPECT_EQ(Describe(FiguresOf(*bsp)), (std::vector<std::string>{
                                                "records planes 1 20",
                                                "records vertexes 2 24",
                                                "records nodes 3 72",
                                                "records texinfo 4 160",
                                                "records faces 5 100",
                                                "records clipnodes 6 48",
                                                "records leafs 7 196",
                                                "records marksurfaces 8 16",
                                                "records surfedges 9 36",
                                                "records edges 10 40",
                                                "textures textures 0 0",
                                                "bytes lightdata 1234 1234",
                                                "bytes visdata 56 56",
                                                "bytes entdata 789 789",
                                            }));
}

// The count comes from the lump's contents and the bytes from textureDataSize; neither is worked
// out from the other. Index 10 is the textures figure, right after the ten record tables.
TEST(PanelFiguresTest, TextureCountIsTheFirstWordOfTheLump) {
  BspDataPtr bsp = NewBspData();
  int32_t textureCount = 17;
  std::memcpy(bsp->textureData, &textureCount, 4);
  bsp->textureDataSize = 20468;
  EXPECT_EQ(Describe(FiguresOf(*bsp)[10]), "textures textures 17 20468");
}

// The widths add up to 5 + 1 + 13 + 6 + 6 = 31, exactly columns 47 to 77. That holds for counts of
// up to five digits and sizes of up to six; longer numbers would widen the line.
std::string PanelLine(int count, const char* name, int bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "%5d %-13s%6d bytes", count, name, bytes);
  return line;
}

// Six blanks stand where PanelLine has its count and the space after it, so names and sizes fall
// in the same columns in both.
std::string ByteLine(const char* name, int bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "      %-13s%6d bytes", name, bytes);
  return line;
}

// Every table at the most a map can hold, the textures lump full of
// offsets: each line still ends at column 77, clear of the frame, and shows
// its figures whole.
TEST(PanelFiguresTest, EveryFigureAtItsLargestStaysClearOfTheFrame) {
  BspDataPtr bsp = NewBspData();
  bsp->planeCount = MAX_MAP_PLANES;
  bsp->vertexCount = MAX_MAP_VERTS;
  bsp->nodeCount = MAX_MAP_NODES;
  bsp->texInfoCount = MAX_MAP_TEXINFO;
  bsp->faceCount = MAX_MAP_FACES;
  bsp->clipNodeCount = MAX_MAP_CLIPNODES;
  bsp->leafCount = MAX_MAP_LEAFS;
  bsp->markSurfaceCount = MAX_MAP_MARKSURFACES;
  bsp->surfEdgeCount = MAX_MAP_SURFEDGES;
  bsp->edgeCount = MAX_MAP_EDGES;
  bsp->textureDataSize = MAX_MAP_MIPTEX;
  const int32_t mostTextures = MAX_MAP_MIPTEX / 4 - 1;  // the count and an offset for each fill the lump
  std::memcpy(bsp->textureData, &mostTextures, 4);
  // The light data grows to 2^31 - 1 bytes, too many to take here; the
  // panel's own test draws a figure of ten digits.
  bsp->lightBytes().resize(size_t{16} << 20);
  bsp->visDataSize = MAX_MAP_VISIBILITY;
  bsp->entityTextSize = MAX_MAP_ENTSTRING;

  DisplayFixture screen;
  screen.Setup();
  // The callback holds a reference to bsp, which is declared before screen and so is destroyed
  // after it.
  screen.display.SetTableFigures([&bsp](std::vector<TableFigure>& figures) { TableFiguresOf(*bsp, figures); });
  ASSERT_TRUE(screen.display.PrintNote("loaded").ok());
  const std::vector<TableFigure> figures = FiguresOf(*bsp);
  // Ten record tables, the textures and three byte lumps. The loop below finds each figure's row
  // from its index, so a wrong number stops the test here.
  ASSERT_EQ(figures.size(), 14u);
  for (size_t k = 0; k < figures.size(); ++k) {
    const TableFigure& figure = figures[k];
    const int row = 9 + static_cast<int>(k);
    SCOPED_TRACE(figure.label);
    EXPECT_EQ(screen.Text(row, 78, 79), " \xb3");
    const std::string line = screen.Text(row, 47, 77);
    char label[32] = {};
    int count = -1, bytes = -1;
    // A byte row has no count to scan, so it is read with two conversions instead of three, and
    // its first six columns must be blank.
    if (figure.kind == TableFigure::Kind::kBytes) {
      ASSERT_EQ(std::sscanf(line.c_str(), "%31s %d bytes", label, &bytes), 2) << line;
      EXPECT_EQ(line.substr(0, 6), "      ");
    } else {
      ASSERT_EQ(std::sscanf(line.c_str(), "%d %31s %d bytes", &count, label, &bytes), 3) << line;
      EXPECT_EQ(count, figure.count) << line;
    }
    EXPECT_STREQ(label, figure.label);
    EXPECT_EQ(bytes, figure.bytes) << line;
    // sscanf returns the number of conversions and would not report a missing "bytes" after the
    // last one, so the ending is checked separately. It also shows that the text ends right at
    // column 77.
    EXPECT_EQ(line.substr(line.size() - 6), " bytes");
  }
}

// Compares the panel with sizes read from the raw file, so a mistake made in loading or in
// TableFiguresOf cannot hide by appearing on both sides.
TEST(PanelFiguresTest, RealMapShowsTheSizesOfItsLumps) {
  const char* const kMap = "prefab_spawner.bsp";
  SKIP_WITHOUT_SHARED_MAP(kMap);
  BspDataPtr bsp = NewBspData();
  PosixDisk disk;
  ASSERT_TRUE(LoadBSPFile(SharedMapPath(kMap), disk, *bsp).ok());
  DisplayFixture screen;
  screen.Setup();
  screen.display.SetTableFigures([&bsp](std::vector<TableFigure>& figures) { TableFiguresOf(*bsp, figures); });
  ASSERT_TRUE(screen.display.PrintNote("loaded").ok());

  // Sizes straight from the file's lump directory.
  std::string file = ReadFileBytes(SharedMapPath(kMap));
  auto length = [&](int lump) { return WordAt(file, LumpLengthField(lump)); };
  // These three arrays run in parallel, in the panel's order: entry i describes the table shown on
  // row 9 + i.
  const int lumps[10] = {LUMP_PLANES, LUMP_VERTEXES, LUMP_NODES,        LUMP_TEXINFO,   LUMP_FACES,
                         LUMP_CLIPNODES, LUMP_LEAFS, LUMP_MARKSURFACES, LUMP_SURFEDGES, LUMP_EDGES};
  const char* const names[10] = {"planes",    "vertexes", "nodes",        "texinfo",   "faces",
                                 "clipnodes", "leafs",    "marksurfaces", "surfedges", "edges"};
  const int recordSizes[10] = {20, 12, 24, 40, 20, 8, 28, 2, 4, 4};
  for (int i = 0; i < 10; ++i) {
    // The directory holds only lengths in bytes, so the count is the length divided by the record
    // size: 2200 bytes of faces at 20 each make 110.
    int count = length(lumps[i]) / recordSizes[i];
    EXPECT_EQ(screen.Text(9 + i, 47, 77), PanelLine(count, names[i], count * recordSizes[i])) << names[i];
  }
  // Ties the test to a known map, so that it cannot pass on a file whose lengths all read as zero.
  ASSERT_EQ(length(LUMP_FACES) / 20, 110);
  // The inner read gets the lump's offset from the directory, the outer one the word at that
  // offset, which is the texture count.
  int textureCount = WordAt(file, static_cast<size_t>(WordAt(file, LumpOffsetField(LUMP_TEXTURES))));
  ASSERT_GT(textureCount, 0);
  EXPECT_EQ(screen.Text(19, 47, 77), PanelLine(textureCount, "textures", length(LUMP_TEXTURES)));
  // The map has only been loaded, not lit, so its light data still has the length given in the
  // file.
  EXPECT_EQ(screen.Text(20, 47, 77), ByteLine("lightdata", length(LUMP_LIGHTING)));
  EXPECT_EQ(screen.Text(21, 47, 77), ByteLine("visdata", length(LUMP_VISIBILITY)));
  EXPECT_EQ(screen.Text(22, 47, 77), ByteLine("entdata", length(LUMP_ENTITIES)));
}

}  // namespace
