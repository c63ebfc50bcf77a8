/*
 * Builds small BSP files in memory and checks what a loader or saver made of them. TinyMapLumps
 * gives the raw lump bytes, BuildBspFile lays them out behind a header, and LumpsOfFile takes them
 * apart again. AllTables pairs the tables of a loaded BspData with their lump numbers, so that
 * they can be compared with those same bytes. The last functions add, displace and read back a
 * BSPX directory, whose place is found from the end of the furthest lump. Words are read and
 * written in the machine's own byte order, and callers must pass offsets that lie inside the
 * string.
 */
#include "bsp_fixture_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "bsp/bsp_data.h"
#include "bsp/bsp_lumps.h"

LumpBytes TinyMapLumps() {
  LumpBytes lumps;
  lumps[LUMP_PLANES] = RecordBytes(std::vector<BspPlane>{{{0, 0, 1}, 0, 2}, {{1, 0, 0}, 64, 0}});
  lumps[LUMP_VERTEXES] = RecordBytes(std::vector<BspVertex>{{{0, 0, 0}}, {{64, 0, 0}}, {{0, 64, 0}}, {{64, 64, 0}}});
  // Edge 0 is a filler: a surfedge gives direction by its sign, and 0 has none. Edges 1, 2 and -3
  // walk the vertexes 0, 1, 2 and back to 0.
  lumps[LUMP_EDGES] = RecordBytes(std::vector<BspEdge>{{{0, 0}}, {{0, 1}}, {{1, 2}}, {{0, 2}}});
  // Edge 3 walked backwards closes the triangle at vertex 2.
  lumps[LUMP_SURFEDGES] = RecordBytes(std::vector<int32_t>{1, 2, -3});
  BspTexInfo texInfo{};
  texInfo.vecs[0][0] = 1;
  texInfo.vecs[1][1] = 1;
  lumps[LUMP_TEXINFO] = RecordBytes(std::vector<BspTexInfo>{texInfo});
  BspFace face{};
  face.firstEdge = 0;
  face.numEdges = 3;
  face.styles[0] = 0;
  face.styles[1] = face.styles[2] = face.styles[3] = 255;
  face.lightOffset = 0;
  lumps[LUMP_FACES] = RecordBytes(std::vector<BspFace>{face});
  BspNode root{};
  root.planeIndex = 0;
  // A child of 0 or more is a node; a negative one is the leaf -(child + 1), so -1 is the solid
  // leaf 0 and -2 the empty leaf 1.
  root.children[0] = 1;
  root.children[1] = -1;
  BspNode inner{};
  inner.planeIndex = 1;
  inner.children[0] = -2;
  inner.children[1] = -1;
  inner.numFaces = 1;
  lumps[LUMP_NODES] = RecordBytes(std::vector<BspNode>{root, inner});
  BspLeaf solid{};
  solid.contents = CONTENTS_SOLID;
  solid.visOffset = -1;
  BspLeaf empty{};
  empty.contents = -1;
  empty.numMarkSurfaces = 1;
  empty.ambientLevels[0] = 7;
  lumps[LUMP_LEAFS] = RecordBytes(std::vector<BspLeaf>{solid, empty});
  // Unlike a node's, these negative children are contents themselves: -1 is empty and -2 solid.
  lumps[LUMP_CLIPNODES] = RecordBytes(std::vector<BspClipNode>{{0, {-1, -2}}});
  lumps[LUMP_MARKSURFACES] = RecordBytes(std::vector<uint16_t>{0});
  BspModel model{};
  model.maxs[0] = model.maxs[1] = 64;
  model.numFaces = 1;
  lumps[LUMP_MODELS] = RecordBytes(std::vector<BspModel>{model});
  // One texture: the count, its offset, then bytes carried as they are.
  lumps[LUMP_TEXTURES] = RecordBytes(std::vector<int32_t>{1, 8}) + std::string("wall\0\1\2", 7);
  // Lengths of 3 here and 5 for the lighting are no multiples of four, so a file made from these
  // lumps needs padding after them.
  lumps[LUMP_VISIBILITY] = std::string("\xff\x01\x80", 3);
  lumps[LUMP_LIGHTING] = std::string("\x10\x20\x30\x40\x50", 5);
  lumps[LUMP_ENTITIES] = std::string("{\n\"classname\" \"worldspawn\"\n}\n", 30) + std::string(1, '\0');
  return lumps;
}

std::string BuildBspFile(const LumpBytes& lumps, int32_t version) {
  std::string file(sizeof(BspHeader), '\0');
  PutWord(file, 0, version);
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    // The offset is taken before the lump is appended, and the length leaves out the padding: 5
    // bytes are recorded as 5 but take up 8. An empty lump gets the same offset as the lump after
    // it.
    PutWord(file, LumpOffsetField(lump), static_cast<int32_t>(file.size()));
    PutWord(file, LumpLengthField(lump), static_cast<int32_t>(lumps[lump].size()));
    file += lumps[lump];
    file.resize((file.size() + 3) / 4 * 4, '\0');
  }
  return file;
}

int32_t WordAt(const std::string& bytes, size_t offset) {
  int32_t value;
  // Copied rather than read through a cast pointer, since an offset need not be a multiple of
  // four.
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void PutWord(std::string& bytes, size_t offset, int32_t value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// Byte lumps have a record size of 1, so count times record size is the length in bytes for every
// entry. The entries point into bsp, which must outlive them.
std::vector<TableOfLump> AllTables(BspData& bsp) {
  return {
      {LUMP_ENTITIES, bsp.entityText, bsp.entityTextSize, 1},
      {LUMP_PLANES, bsp.planes, bsp.planeCount, sizeof(BspPlane)},
      {LUMP_TEXTURES, bsp.textureData, bsp.textureDataSize, 1},
      {LUMP_VERTEXES, bsp.vertexes, bsp.vertexCount, sizeof(BspVertex)},
      {LUMP_VISIBILITY, bsp.visData, bsp.visDataSize, 1},
      {LUMP_NODES, bsp.nodes, bsp.nodeCount, sizeof(BspNode)},
      {LUMP_TEXINFO, bsp.texInfos, bsp.texInfoCount, sizeof(BspTexInfo)},
      {LUMP_FACES, bsp.faces, bsp.faceCount, sizeof(BspFace)},
      {LUMP_LIGHTING, bsp.lightData(), bsp.lightDataSize(), 1},
      {LUMP_CLIPNODES, bsp.clipNodes, bsp.clipNodeCount, sizeof(BspClipNode)},
      {LUMP_LEAFS, bsp.leafs, bsp.leafCount, sizeof(BspLeaf)},
      {LUMP_MARKSURFACES, bsp.markSurfaces, bsp.markSurfaceCount, sizeof(uint16_t)},
      {LUMP_EDGES, bsp.edges, bsp.edgeCount, sizeof(BspEdge)},
      {LUMP_SURFEDGES, bsp.surfEdges, bsp.surfEdgeCount, sizeof(int32_t)},
      {LUMP_MODELS, bsp.models, bsp.modelCount, sizeof(BspModel)},
  };
}

bool AllCountsZero(BspData& bsp) {
  for (const TableOfLump& table : AllTables(bsp)) {
    if (table.count != 0) return false;
  }
  return true;
}

std::string TableBytes(const TableOfLump& table) {
  return std::string(static_cast<const char*>(table.table), static_cast<size_t>(table.count) * table.recordSize);
}

void ExpectTablesHold(BspData& bsp, const LumpBytes& lumps) {
  for (const TableOfLump& table : AllTables(bsp)) {
    EXPECT_EQ(TableBytes(table), lumps[table.lump]) << DescribeLump(table.lump).name;
  }
}

LumpBytes LumpsOfFile(const std::string& file) {
  LumpBytes lumps;
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    // An offset past the end of the file makes substr throw; a length past the end only shortens
    // the lump.
    lumps[lump] = file.substr(static_cast<size_t>(WordAt(file, LumpOffsetField(lump))),
                              static_cast<size_t>(WordAt(file, LumpLengthField(lump))));
  }
  return lumps;
}

// ExpectSavedLayout walks the file in this order, so each lump must stand here exactly once.
const int kExpectedSaveOrder[LUMP_COUNT] = {
    LUMP_PLANES,    LUMP_LEAFS, LUMP_VERTEXES, LUMP_NODES,    LUMP_TEXINFO,
    LUMP_FACES,     LUMP_CLIPNODES, LUMP_MARKSURFACES, LUMP_SURFEDGES, LUMP_EDGES,
    LUMP_MODELS,    LUMP_LIGHTING, LUMP_VISIBILITY, LUMP_ENTITIES, LUMP_TEXTURES,
};

void ExpectSavedLayout(const std::string& file) {
  ASSERT_GE(file.size(), sizeof(BspHeader));
  EXPECT_EQ(WordAt(file, 0), BSP_VERSION);
  size_t expectedOffset = sizeof(BspHeader);
  for (int lump : kExpectedSaveOrder) {
    const char* name = DescribeLump(lump).name;
    int32_t offset = WordAt(file, LumpOffsetField(lump));
    int32_t length = WordAt(file, LumpLengthField(lump));
    // Each lump must start where the padded one before it ended, which rules out gaps and
    // overlaps. The assertions stop the walk at the first misplaced lump, before substr could
    // reach outside the file.
    ASSERT_EQ(static_cast<size_t>(offset), expectedOffset) << name;
    size_t padded = (static_cast<size_t>(length) + 3) / 4 * 4;
    ASSERT_LE(expectedOffset + padded, file.size()) << name;
    EXPECT_EQ(file.substr(expectedOffset + length, padded - length), std::string(padded - length, '\0'))
        << "padding after " << name;
    expectedOffset += padded;
  }
  EXPECT_EQ(file.size(), expectedOffset) << "bytes after the last lump";
}

namespace {

// The furthest end counts, not that of the highest lump number, as lumps may lie in any order.
// With all lumps empty and at offset 0, it is the end of the header.
int64_t EndOfTheLastLump(const std::string& file) {
  int64_t end = sizeof(BspHeader);
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    end = std::max<int64_t>(end, int64_t{WordAt(file, LumpOffsetField(lump))} + WordAt(file, LumpLengthField(lump)));
  }
  return end;
}

void AppendWord(std::string& bytes, int32_t value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

std::string WithExtensionDirectory(const std::string& file, const std::vector<ExtensionLumpBytes>& lumps,
                                   bool roundedUp) {
  int64_t at = EndOfTheLastLump(file);
  if (roundedUp) at = (at + 3) / 4 * 4;
  // Whatever followed the last lump is dropped, and zeros fill the gap when rounding up goes past
  // the end of the file.
  std::string out = file.substr(0, static_cast<size_t>(at));
  out.resize(static_cast<size_t>(at), '\0');
  out += "BSPX";
  AppendWord(out, static_cast<int32_t>(lumps.size()));
  // The directory takes 8 bytes plus 32 for each entry, and the data starts at the next multiple
  // of four: with at = 1001 and one lump, 1041 becomes 1044. The second loop pads the same way,
  // which keeps the offsets written here true.
  int64_t dataAt = (at + 8 + 32 * static_cast<int64_t>(lumps.size()) + 3) / 4 * 4;
  for (const ExtensionLumpBytes& lump : lumps) {
    std::string name = lump.name;
    name.resize(24, '\0');
    out += name;
    AppendWord(out, static_cast<int32_t>(dataAt));
    AppendWord(out, static_cast<int32_t>(lump.bytes.size()));
    dataAt += (static_cast<int64_t>(lump.bytes.size()) + 3) / 4 * 4;
  }
  for (const ExtensionLumpBytes& lump : lumps) {
    out.resize((out.size() + 3) / 4 * 4, '\0');
    out += lump.bytes;
  }
  out.resize((out.size() + 3) / 4 * 4, '\0');
  return out;
}

std::string WithLumpMovedToTheEnd(const std::string& file, int lump) {
  std::string out = file;
  const std::string bytes =
      file.substr(static_cast<size_t>(WordAt(file, LumpOffsetField(lump))), WordAt(file, LumpLengthField(lump)));
  // Only the offset changes. The old bytes stay behind unused, and a directory already in the file
  // now lies before the end of the last lump, where ReadExtensionLumps no longer looks.
  PutWord(out, LumpOffsetField(lump), static_cast<int32_t>(out.size()));
  out += bytes;
  return out;
}

// roundedUp must match the way the directory was written: for lumps ending at 1001 it is sought at
// 1004 or at 1001. When none is found, *lumps keeps its contents.
bool ReadExtensionLumps(const std::string& file, bool roundedUp, std::vector<ExtensionLumpBytes>* lumps) {
  int64_t at = EndOfTheLastLump(file);
  if (roundedUp) at = (at + 3) / 4 * 4;
  if (at + 8 > static_cast<int64_t>(file.size()) || file.compare(static_cast<size_t>(at), 4, "BSPX") != 0) {
    return false;
  }
  lumps->clear();
  const int32_t count = WordAt(file, static_cast<size_t>(at + 4));
  for (int32_t i = 0; i < count; ++i) {
    const size_t entry = static_cast<size_t>(at + 8 + 32 * int64_t{i});
    ExtensionLumpBytes lump;
    // The name is read up to its first zero byte, which a name of at most 23 characters leaves in
    // its field of 24.
    lump.name = std::string(file.c_str() + entry);
    lump.offset = WordAt(file, entry + 24);
    lump.bytes = file.substr(static_cast<size_t>(lump.offset), static_cast<size_t>(WordAt(file, entry + 28)));
    lumps->push_back(lump);
  }
  return true;
}
