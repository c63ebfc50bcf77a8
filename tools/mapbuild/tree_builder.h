#pragma once

#include <cstdint>

#include "cell_grid.h"
#include "face_builder.h"

// Builds the BSP tree of one model's grid into the tables: axial split planes
// chosen among the grid planes, leafs of one contents each (the wholly solid
// ones all sharing leaf 0, contents -2, which the first tree makes; open and
// sky leafs one each), and at every node the faces of the boundary between
// open and closed cells that the node's plane cuts through its region. Nodes
// are numbered in pre-order from the tree's root; the front child (+axis
// side) comes first. Returns the root's child code: a node index, or -1 -
// leaf index when the grid is of one contents throughout.
int32_t BuildTree(const CellGrid& grid, FaceBuilder& faces);
