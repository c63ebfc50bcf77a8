#include "bsp/bsp_lumps.h"

#include "bsp/bsp_format.h"

namespace {

// Indexed by LumpIndex.
constexpr LumpShape kLumpShapes[LUMP_COUNT] = {
    {"entities", 1, MAX_MAP_ENTSTRING},
    {"planes", sizeof(BspPlane), MAX_MAP_PLANES * static_cast<int32_t>(sizeof(BspPlane))},
    {"textures", 1, MAX_MAP_MIPTEX},
    {"vertexes", sizeof(BspVertex), MAX_MAP_VERTS * static_cast<int32_t>(sizeof(BspVertex))},
    {"visibility", 1, MAX_MAP_VISIBILITY},
    {"nodes", sizeof(BspNode), MAX_MAP_NODES * static_cast<int32_t>(sizeof(BspNode))},
    {"texinfo", sizeof(BspTexInfo), MAX_MAP_TEXINFO * static_cast<int32_t>(sizeof(BspTexInfo))},
    {"faces", sizeof(BspFace), MAX_MAP_FACES * static_cast<int32_t>(sizeof(BspFace))},
    {"lighting", 1, MAX_MAP_LIGHTING},
    {"clipnodes", sizeof(BspClipNode), MAX_MAP_CLIPNODES * static_cast<int32_t>(sizeof(BspClipNode))},
    {"leafs", sizeof(BspLeaf), MAX_MAP_LEAFS * static_cast<int32_t>(sizeof(BspLeaf))},
    {"marksurfaces", sizeof(uint16_t), MAX_MAP_MARKSURFACES * static_cast<int32_t>(sizeof(uint16_t))},
    {"edges", sizeof(BspEdge), MAX_MAP_EDGES * static_cast<int32_t>(sizeof(BspEdge))},
    {"surfedges", sizeof(int32_t), MAX_MAP_SURFEDGES * static_cast<int32_t>(sizeof(int32_t))},
    {"models", sizeof(BspModel), MAX_MAP_MODELS * static_cast<int32_t>(sizeof(BspModel))},
};

}  // namespace

const LumpShape& ShapeOfLump(int lump) { return kLumpShapes[lump]; }
