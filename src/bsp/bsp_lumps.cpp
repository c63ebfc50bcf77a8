/*
 * Describes where each of the fifteen lumps lives in BspData, so callers can treat them all in one
 * loop. Fourteen lie in fixed arrays inside the struct, reached through a byte offset and a
 * pointer to the count member; the lighting is a vector whose size is its count. A load takes the
 * description, calls SetLumpCount and then asks LumpTable for the address. That order is required,
 * because resizing the vector can move its bytes.
 */
#include "bsp/bsp_lumps.h"

namespace {

// Adds up one digit per field: "422" gives 4 + 2 + 2 = 8, the size of a clip node. A field wider
// than 9 bytes cannot be written this way, and an empty string gives 0.
constexpr int32_t SumOfWidths(const char* widths) {
  int32_t sum = 0;
  for (; *widths; ++widths) sum += *widths - '0';
  return sum;
}

// Takes the record size from the type itself, so it cannot drift from the struct; the field widths
// are written by hand and checked against it below.
template <typename Record>
constexpr LumpDescription Records(LumpIndex index, const char* name, int32_t capacity, const char* fieldWidths,
                                  int32_t BspData::*count, size_t tableOffset) {
  return {index, name, static_cast<int32_t>(sizeof(Record)), capacity, fieldWidths, LumpHome::kTable, count,
          tableOffset};
}

// A record of one byte makes count and length the same number and leaves no field whose bytes
// could be swapped.
constexpr LumpDescription Bytes(LumpIndex index, const char* name, int32_t capacity, int32_t BspData::*count,
                                size_t tableOffset) {
  return {index, name, 1, capacity, "", LumpHome::kTable, count, tableOffset};
}

// The null count and the offset 0 are placeholders: for this home the functions below ask the
// vector instead.
constexpr LumpDescription GrowingBytes(LumpIndex index, const char* name, int32_t capacity) {
  return {index, name, 1, capacity, "", LumpHome::kGrowing, nullptr, 0};
}

// Indexed by LumpIndex.
constexpr LumpDescription kLumps[LUMP_COUNT] = {
    Bytes(LUMP_ENTITIES, "entities", MAX_MAP_ENTSTRING, &BspData::entityTextSize, offsetof(BspData, entityText)),
    Records<BspPlane>(LUMP_PLANES, "planes", MAX_MAP_PLANES, "44444", &BspData::planeCount,
                      offsetof(BspData, planes)),
    Bytes(LUMP_TEXTURES, "textures", MAX_MAP_MIPTEX, &BspData::textureDataSize, offsetof(BspData, textureData)),
    Records<BspVertex>(LUMP_VERTEXES, "vertexes", MAX_MAP_VERTS, "444", &BspData::vertexCount,
                       offsetof(BspData, vertexes)),
    Bytes(LUMP_VISIBILITY, "visibility", MAX_MAP_VISIBILITY, &BspData::visDataSize, offsetof(BspData, visData)),
    Records<BspNode>(LUMP_NODES, "nodes", MAX_MAP_NODES, "42222222222", &BspData::nodeCount,
                     offsetof(BspData, nodes)),
    Records<BspTexInfo>(LUMP_TEXINFO, "texinfo", MAX_MAP_TEXINFO, "4444444444", &BspData::texInfoCount,
                        offsetof(BspData, texInfos)),
    Records<BspFace>(LUMP_FACES, "faces", MAX_MAP_FACES, "2242211114", &BspData::faceCount,
                     offsetof(BspData, faces)),
    GrowingBytes(LUMP_LIGHTING, "lighting", MAX_MAP_LIGHTING),
    Records<BspClipNode>(LUMP_CLIPNODES, "clipnodes", MAX_MAP_CLIPNODES, "422", &BspData::clipNodeCount,
                         offsetof(BspData, clipNodes)),
    Records<BspLeaf>(LUMP_LEAFS, "leafs", MAX_MAP_LEAFS, "44222222221111", &BspData::leafCount,
                     offsetof(BspData, leafs)),
    Records<uint16_t>(LUMP_MARKSURFACES, "marksurfaces", MAX_MAP_MARKSURFACES, "2", &BspData::markSurfaceCount,
                      offsetof(BspData, markSurfaces)),
    Records<BspEdge>(LUMP_EDGES, "edges", MAX_MAP_EDGES, "22", &BspData::edgeCount, offsetof(BspData, edges)),
    Records<int32_t>(LUMP_SURFEDGES, "surfedges", MAX_MAP_SURFEDGES, "4", &BspData::surfEdgeCount,
                     offsetof(BspData, surfEdges)),
    Records<BspModel>(LUMP_MODELS, "models", MAX_MAP_MODELS, "4444444444444444", &BspData::modelCount,
                      offsetof(BspData, models)),
};

// Evaluated by the compiler, so a wrong entry in the table stops the build.
constexpr bool DescriptionsAreSound() {
  for (int lump = 0; lump < LUMP_COUNT; ++lump) {
    const LumpDescription& d = kLumps[lump];
    // DescribeLump uses the lump number as a plain array index, so each entry must sit at its own
    // number.
    if (d.index != lump) return false;
    // Byte lumps are exempt, since their empty widths add up to 0, not 1.
    if (d.recordSize > 1 && SumOfWidths(d.fieldWidths) != d.recordSize) return false;
    // Tests both directions: a table lump without a count member would be read through a null
    // member pointer, and a growing lump must not claim one.
    if ((d.home == LumpHome::kGrowing) != (d.count == nullptr)) return false;
  }
  return true;
}
static_assert(DescriptionsAreSound(), "every lump in its place, its fields adding up to its record");

}  // namespace

// Each lump appears once; a repeated entry would push another out and leave it unloaded. The order
// also decides which of several faults is reported first. It need not match the file, where a lump
// is found through its directory entry.
const LumpIndex kLoadOrder[LUMP_COUNT] = {
    LUMP_MODELS,       LUMP_VERTEXES,  LUMP_PLANES, LUMP_LEAFS,   LUMP_NODES,
    LUMP_TEXINFO,      LUMP_CLIPNODES, LUMP_FACES,  LUMP_MARKSURFACES, LUMP_SURFEDGES,
    LUMP_EDGES,        LUMP_TEXTURES,  LUMP_VISIBILITY, LUMP_LIGHTING, LUMP_ENTITIES,
};

const LumpIndex kSaveOrder[LUMP_COUNT] = {
    LUMP_PLANES,    LUMP_LEAFS,     LUMP_VERTEXES, LUMP_NODES,      LUMP_TEXINFO,
    LUMP_FACES,     LUMP_CLIPNODES, LUMP_MARKSURFACES, LUMP_SURFEDGES, LUMP_EDGES,
    LUMP_MODELS,    LUMP_LIGHTING,  LUMP_VISIBILITY, LUMP_ENTITIES,  LUMP_TEXTURES,
};

// The number must be from 0 to LUMP_COUNT - 1; it is not checked here.
const LumpDescription& DescribeLump(int lump) { return kLumps[lump]; }

namespace {

// The one lump that grows is the lighting.
std::vector<uint8_t>& GrowingLump(BspData& bsp) { return bsp.lightBytes(); }
const std::vector<uint8_t>& GrowingLump(const BspData& bsp) { return bsp.lightBytes(); }

}  // namespace

// For the lighting the pointer holds only until the vector is next resized, and it may be null
// when the vector is empty.
uint8_t* LumpTable(BspData& bsp, const LumpDescription& lump) {
  switch (lump.home) {
    case LumpHome::kTable:
      // The offset counts bytes, so the struct is viewed as bytes before it is added.
      return reinterpret_cast<uint8_t*>(&bsp) + lump.tableOffset;
    case LumpHome::kGrowing:
      return GrowingLump(bsp).data();
  }
  return nullptr;
}

const uint8_t* LumpTable(const BspData& bsp, const LumpDescription& lump) {
  switch (lump.home) {
    case LumpHome::kTable:
      return reinterpret_cast<const uint8_t*>(&bsp) + lump.tableOffset;
    case LumpHome::kGrowing:
      return GrowingLump(bsp).data();
  }
  return nullptr;
}

int64_t LumpCount(const BspData& bsp, const LumpDescription& lump) {
  switch (lump.home) {
    case LumpHome::kTable:
      return bsp.*lump.count;
    case LumpHome::kGrowing:
      return static_cast<int64_t>(GrowingLump(bsp).size());
  }
  return 0;
}

// LumpCount returns 64 bits, so the product is formed in 64 bits as well.
int64_t LumpLength(const BspData& bsp, const LumpDescription& lump) {
  return LumpCount(bsp, lump) * lump.recordSize;
}

// The count must already be checked against the capacity, and must not be negative. For a table
// only the number changes and the records stay as they are.
void SetLumpCount(BspData& bsp, const LumpDescription& lump, int32_t count) {
  switch (lump.home) {
    case LumpHome::kTable:
      bsp.*lump.count = count;
      return;
    case LumpHome::kGrowing:
      // Bytes gained by growth are zero, and a negative count would turn into a huge size here.
      GrowingLump(bsp).resize(static_cast<size_t>(count));
      return;
  }
}
