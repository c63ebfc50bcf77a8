/*
 * Turns each row of a fixed table into one panel figure, taking counts and record sizes from the
 * lump descriptions; the rows' order is the figures' order.
 */
#include "bsp/bsp_stats.h"

#include <cstring>

#include "bsp/bsp_lumps.h"

namespace {

struct PanelLine {
  LumpIndex lump;
  const char* label;  // null for the lump's own name
};

constexpr PanelLine kPanelLines[] = {
    {LUMP_PLANES, nullptr},      {LUMP_VERTEXES, nullptr},   {LUMP_NODES, nullptr},
    {LUMP_TEXINFO, nullptr},     {LUMP_FACES, nullptr},      {LUMP_CLIPNODES, nullptr},
    {LUMP_LEAFS, nullptr},       {LUMP_MARKSURFACES, nullptr}, {LUMP_SURFEDGES, nullptr},
    {LUMP_EDGES, nullptr},       {LUMP_TEXTURES, nullptr},   {LUMP_LIGHTING, "lightdata"},
    {LUMP_VISIBILITY, "visdata"}, {LUMP_ENTITIES, "entdata"},
};

}  // namespace

void TableFiguresOf(const BspData& bsp, std::vector<TableFigure>& figures) {
  for (const PanelLine& line : kPanelLines) {
    const LumpDescription& lump = DescribeLump(line.lump);
    const int32_t count = static_cast<int32_t>(LumpCount(bsp, lump));
    // Bytes follow from records: 100 planes of 20 bytes each give 2000.
    TableFigure figure{TableFigure::Kind::kRecords, line.label ? line.label : lump.name, count,
                       count * lump.recordSize};
    // Tested ahead of the record size, so that the textures never become a plain byte figure.
    if (line.lump == LUMP_TEXTURES) {
      // The lump begins with its texture count.
      figure.kind = TableFigure::Kind::kTextures;
      // An empty lump has no leading number to read, so the count stays 0.
      figure.count = 0;
      if (count > 0) std::memcpy(&figure.count, bsp.textureData, sizeof figure.count);
    } else if (lump.recordSize == 1) {
      figure.kind = TableFigure::Kind::kBytes;
    }
    figures.push_back(figure);
  }
}
