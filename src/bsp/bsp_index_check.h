#pragma once

#include "bsp/bsp_data.h"
#include "common/status.h"

// Fails when an index that the lighting follows points outside its table:
// the planes, texinfos, surfedges, edges and vertexes of every face, and the
// nodes and leafs of the tree below node 0 (which must neither loop nor
// share a node, and whose leafs must have a negative contents code). Nothing
// else is checked, so no sound map is refused. Reads the tables in host
// order.
Status CheckFollowedIndexes(const BspData& bsp);
