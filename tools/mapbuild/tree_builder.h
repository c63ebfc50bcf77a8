#pragma once

#include "cell_grid.h"
#include "face_builder.h"

// Builds the BSP tree of the grid into the tables: axial split planes chosen
// among the grid planes, leafs that are wholly solid (all sharing leaf 0,
// contents -2) or wholly empty (contents -1, one leaf each), and at every node
// the faces of the boundary between empty and solid cells that the node's
// plane cuts through its region. Nodes are numbered in pre-order from the
// root, node 0; the front child (+axis side) comes first.
void BuildTree(const CellGrid& grid, FaceBuilder& faces);
