/*
 * Draws the statistics panel from the global bspData, one line per table, starting at a fixed
 * cell. It only reads the counts and sizes, so bspData must already be filled in. The map file
 * section is a fixed "none".
 */
#include "console/bsp_stats.h"

#include <cstdint>
#include <cstring>

#include "bsp/bsp_data.h"
#include "console/markup.h"

void DrawBspStats() {
  GotoCell(47, 5);
  HideCursor();
  PrintMarkup("$b4$f7Map file data:$n");
  PrintMarkup("      $f7none$n$n");
  PrintMarkup("$f7BSP file data:$n");
  // Bytes are the count times a record size written out here, so 100 planes show 2000 bytes; a
  // changed record layout needs its factor changed too.
  PrintMarkup("$f2%5i $f3planes       $f6%6i bytes$n", bspData.planeCount, bspData.planeCount * 20);
  PrintMarkup("$f2%5i $f3vertexes     $f6%6i bytes$n", bspData.vertexCount, bspData.vertexCount * 12);
  PrintMarkup("$f2%5i $f3nodes        $f6%6i bytes$n", bspData.nodeCount, bspData.nodeCount * 24);
  PrintMarkup("$f2%5i $f3texinfo      $f6%6i bytes$n", bspData.texInfoCount, bspData.texInfoCount * 40);
  PrintMarkup("$f2%5i $f3faces        $f6%6i bytes$n", bspData.faceCount, bspData.faceCount * 20);
  PrintMarkup("$f2%5i $f3clipnodes    $f6%6i bytes$n", bspData.clipNodeCount, bspData.clipNodeCount * 8);
  PrintMarkup("$f2%5i $f3leafs        $f6%6i bytes$n", bspData.leafCount, bspData.leafCount * 28);
  PrintMarkup("$f2%5i $f3marksurfaces $f6%6i bytes$n", bspData.markSurfaceCount, bspData.markSurfaceCount * 2);
  PrintMarkup("$f2%5i $f3surfedges    $f6%6i bytes$n", bspData.surfEdgeCount, bspData.surfEdgeCount * 4);
  PrintMarkup("$f2%5i $f3edges        $f6%6i bytes$n", bspData.edgeCount, bspData.edgeCount * 4);
  // With no texture data there is no count to read, so zeros are printed without touching
  // textureData.
  if (bspData.textureDataSize == 0) {
    PrintMarkup("$f2    0 $f3textures          $f60 bytes$n");
  } else {
    int32_t textureCount;
    // The count is the first four bytes of the texture data, copied out so that the buffer's
    // alignment doesn't matter.
    std::memcpy(&textureCount, bspData.textureData, sizeof textureCount);
    PrintMarkup("$f2%5i $f3textures     $f6%6i bytes$n", textureCount, bspData.textureDataSize);
  }
  // These last three have no record count, so that column stays blank.
  PrintMarkup("$f2      $f3lightdata    $f6%6i bytes$n", bspData.lightDataSize);
  PrintMarkup("$f2      $f3visdata      $f6%6i bytes$n", bspData.visDataSize);
  PrintMarkup("$f2      $f3entdata      $f6%6i bytes$n", bspData.entityTextSize);
}
