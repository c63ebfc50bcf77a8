#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "cell_grid.h"
#include "map_tables.h"

// Writes faces, with their vertexes, edges, surfedges and texinfos, into the
// tables. Vertexes and edges are shared between faces; texinfos are made once
// per (axis, texture, special) triple.
// A face as the builder made it, kept beside the face table to find the
// leafs that it bounds.
struct FaceRectangle {
  int axis;
  int coordinate;
  bool facesFront;
  int u0, u1, v0, v1;
};

struct FaceBuilder {
  MapTables& tables;
  std::vector<FaceRectangle> rectangles;  // one per face, in face order
  std::map<std::pair<int, int>, int32_t> planeByAxisAndCoordinate;
  std::map<std::tuple<int, int, int>, int32_t> vertexByPoint;
  std::map<std::pair<int32_t, int32_t>, int32_t> edgeByEnds;  // lower vertex first
  std::map<std::tuple<int, int, bool>, int32_t> texInfoByAxisAndLook;
};

void StartFaceBuilder(FaceBuilder& builder);

// The axial plane with normal +axis at the given coordinate, made on first use.
int32_t AxialPlane(FaceBuilder& builder, int axis, int coordinate);

// Adds one rectangle on the plane axis = coordinate, spanning [u0, u1] on
// axis (axis + 1) % 3 and [v0, v1] on axis (axis + 2) % 3. facesFront says
// whether it faces +axis (the front of its plane) or -axis; texture is the
// index in the textures lump.
void AddRectangleFace(FaceBuilder& builder, int axis, int coordinate, bool facesFront, int texture, bool special,
                      int u0, int u1, int v0, int v1);
