#pragma once

#include <cstddef>
#include <cstdint>

// The records of a BSP file of version 29. In memory they have exactly the
// file layout (little-endian, no padding), so a lump moves between file and
// table as one block of bytes.

constexpr int32_t BSP_VERSION = 29;
constexpr int LUMP_COUNT = 15;

enum LumpIndex : int {
  LUMP_ENTITIES = 0,
  LUMP_PLANES = 1,
  LUMP_TEXTURES = 2,
  LUMP_VERTEXES = 3,
  LUMP_VISIBILITY = 4,
  LUMP_NODES = 5,
  LUMP_TEXINFO = 6,
  LUMP_FACES = 7,
  LUMP_LIGHTING = 8,
  LUMP_CLIPNODES = 9,
  LUMP_LEAFS = 10,
  LUMP_MARKSURFACES = 11,
  LUMP_EDGES = 12,
  LUMP_SURFEDGES = 13,
  LUMP_MODELS = 14,
};

constexpr int MAX_MAP_ENTSTRING = 65536;
constexpr int MAX_MAP_PLANES = 8192;
constexpr int MAX_MAP_MIPTEX = 2097152;
constexpr int MAX_MAP_VERTS = 65536;
constexpr int MAX_MAP_VISIBILITY = 1048576;
constexpr int MAX_MAP_NODES = 32767;
constexpr int MAX_MAP_TEXINFO = 4096;
constexpr int MAX_MAP_FACES = 65535;
// The light data grows as faces are stored; a face's lightOffset is a signed
// 32-bit number, which sets the limit.
constexpr int MAX_MAP_LIGHTING = 2147483647;
constexpr int MAX_MAP_CLIPNODES = 32767;
constexpr int MAX_MAP_LEAFS = 32767;
constexpr int MAX_MAP_MARKSURFACES = 65536;
constexpr int MAX_MAP_EDGES = 256000;
constexpr int MAX_MAP_SURFEDGES = 512000;
constexpr int MAX_MAP_MODELS = 256;

// What a leaf holds.
constexpr int32_t CONTENTS_EMPTY = -1;
constexpr int32_t CONTENTS_SOLID = -2;
constexpr int32_t CONTENTS_WATER = -3;
constexpr int32_t CONTENTS_SLIME = -4;
constexpr int32_t CONTENTS_LAVA = -5;
constexpr int32_t CONTENTS_SKY = -6;
constexpr int32_t TEX_SPECIAL = 1;  // texinfo flag bit 0: no light data

struct LumpEntry {
  int32_t fileOffset;
  int32_t length;  // exact, without the padding that follows the lump
};

struct BspHeader {
  int32_t version;
  LumpEntry lumps[LUMP_COUNT];
};

struct BspPlane {
  float normal[3];
  float dist;
  int32_t type;  // 0, 1, 2: axial along x, y, z; anything else: general
};

struct BspVertex {
  float point[3];
};

struct BspNode {
  int32_t planeIndex;
  int16_t children[2];  // >= 0: node index; < 0: leaf -1 - c
  int16_t mins[3];
  int16_t maxs[3];
  uint16_t firstFace;
  uint16_t numFaces;
};

struct BspTexInfo {
  float vecs[2][4];  // s axis, then t axis: x, y, z, offset
  int32_t miptex;
  int32_t flags;
};

struct BspFace {
  int16_t planeIndex;
  int16_t side;  // nonzero: the face lies on the back of its plane
  int32_t firstEdge;
  int16_t numEdges;
  int16_t texInfo;
  uint8_t styles[4];  // 255 marks an empty slot
  int32_t lightOffset;  // -1 when the face has no light data
};

struct BspClipNode {
  int32_t planeIndex;
  int16_t children[2];
};

struct BspLeaf {
  int32_t contents;
  int32_t visOffset;
  int16_t mins[3];
  int16_t maxs[3];
  uint16_t firstMarkSurface;
  uint16_t numMarkSurfaces;
  uint8_t ambientLevels[4];
};

struct BspEdge {
  uint16_t v[2];
};

struct BspModel {
  float mins[3];
  float maxs[3];
  float origin[3];
  int32_t headNodes[4];
  int32_t visLeafCount;
  int32_t firstFace;
  int32_t numFaces;
};

static_assert(sizeof(LumpEntry) == 8);
static_assert(sizeof(BspHeader) == 124);
static_assert(sizeof(BspPlane) == 20 && offsetof(BspPlane, dist) == 12 && offsetof(BspPlane, type) == 16);
static_assert(sizeof(BspVertex) == 12);
static_assert(sizeof(BspNode) == 24 && offsetof(BspNode, children) == 4 && offsetof(BspNode, mins) == 8 &&
              offsetof(BspNode, maxs) == 14 && offsetof(BspNode, firstFace) == 20 &&
              offsetof(BspNode, numFaces) == 22);
static_assert(sizeof(BspTexInfo) == 40 && offsetof(BspTexInfo, miptex) == 32 && offsetof(BspTexInfo, flags) == 36);
static_assert(sizeof(BspFace) == 20 && offsetof(BspFace, side) == 2 && offsetof(BspFace, firstEdge) == 4 &&
              offsetof(BspFace, numEdges) == 8 && offsetof(BspFace, texInfo) == 10 &&
              offsetof(BspFace, styles) == 12 && offsetof(BspFace, lightOffset) == 16);
static_assert(sizeof(BspClipNode) == 8 && offsetof(BspClipNode, children) == 4);
static_assert(sizeof(BspLeaf) == 28 && offsetof(BspLeaf, visOffset) == 4 && offsetof(BspLeaf, mins) == 8 &&
              offsetof(BspLeaf, maxs) == 14 && offsetof(BspLeaf, firstMarkSurface) == 20 &&
              offsetof(BspLeaf, numMarkSurfaces) == 22 && offsetof(BspLeaf, ambientLevels) == 24);
static_assert(sizeof(BspEdge) == 4);
static_assert(sizeof(BspModel) == 64 && offsetof(BspModel, maxs) == 12 && offsetof(BspModel, origin) == 24 &&
              offsetof(BspModel, headNodes) == 36 && offsetof(BspModel, visLeafCount) == 52 &&
              offsetof(BspModel, firstFace) == 56 && offsetof(BspModel, numFaces) == 60);
