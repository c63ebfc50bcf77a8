#include "face_builder.h"

#include <array>

namespace {

// Texture axes by the face's axis: s, then t. The projection normal t x s is
// never perpendicular to a face of that axis.
constexpr float kTextureAxes[3][2][3] = {
    {{0, 1, 0}, {0, 0, -1}},  // faces along x
    {{1, 0, 0}, {0, 0, -1}},  // faces along y
    {{1, 0, 0}, {0, -1, 0}},  // floors and ceilings
};

int32_t TexInfoFor(FaceBuilder& builder, int axis, int texture, bool special) {
  auto key = std::make_tuple(axis, texture, special);
  auto found = builder.texInfoByAxisAndLook.find(key);
  if (found != builder.texInfoByAxisAndLook.end()) return found->second;
  BspTexInfo texInfo{};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) texInfo.vecs[i][k] = kTextureAxes[axis][i][k];
    texInfo.vecs[i][3] = 0;
  }
  texInfo.miptex = texture;
  texInfo.flags = special ? TEX_SPECIAL : 0;
  int32_t index = static_cast<int32_t>(builder.tables.texInfos.size());
  builder.tables.texInfos.push_back(texInfo);
  builder.texInfoByAxisAndLook.emplace(key, index);
  return index;
}

int32_t VertexAt(FaceBuilder& builder, const std::array<int, 3>& point) {
  auto key = std::make_tuple(point[0], point[1], point[2]);
  auto found = builder.vertexByPoint.find(key);
  if (found != builder.vertexByPoint.end()) return found->second;
  int32_t index = static_cast<int32_t>(builder.tables.vertexes.size());
  builder.tables.vertexes.push_back(
      {{static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])}});
  builder.vertexByPoint.emplace(key, index);
  return index;
}

// The surfedge that walks from vertex a to vertex b, sharing the edge record
// with a face that walks it the other way.
int32_t SurfEdgeFor(FaceBuilder& builder, int32_t a, int32_t b) {
  auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  auto found = builder.edgeByEnds.find(key);
  int32_t edge;
  if (found != builder.edgeByEnds.end()) {
    edge = found->second;
  } else {
    edge = static_cast<int32_t>(builder.tables.edges.size());
    builder.tables.edges.push_back({{static_cast<uint16_t>(key.first), static_cast<uint16_t>(key.second)}});
    builder.edgeByEnds.emplace(key, edge);
  }
  return static_cast<int32_t>(builder.tables.edges[edge].v[0]) == a ? edge : -edge;
}

}  // namespace

void StartFaceBuilder(FaceBuilder& builder) {
  // Edge 0 cannot be walked backwards (-0 is 0), so it is left unused.
  if (builder.tables.edges.empty()) builder.tables.edges.push_back({{0, 0}});
}

int32_t AxialPlane(FaceBuilder& builder, int axis, int coordinate) {
  auto key = std::make_pair(axis, coordinate);
  auto found = builder.planeByAxisAndCoordinate.find(key);
  if (found != builder.planeByAxisAndCoordinate.end()) return found->second;
  BspPlane plane{};
  plane.normal[axis] = 1;
  plane.dist = static_cast<float>(coordinate);
  plane.type = axis;
  int32_t index = static_cast<int32_t>(builder.tables.planes.size());
  builder.tables.planes.push_back(plane);
  builder.planeByAxisAndCoordinate.emplace(key, index);
  return index;
}

void AddRectangleFace(FaceBuilder& builder, int axis, int coordinate, bool facesFront, int texture, bool special,
                      int u0, int u1, int v0, int v1) {
  const int uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
  auto corner = [&](int u, int v) {
    std::array<int, 3> point{};
    point[axis] = coordinate;
    point[uAxis] = u;
    point[vAxis] = v;
    return point;
  };
  // Clockwise as seen from the side the face looks at; (u, v) runs
  // counter-clockwise around +axis.
  std::array<std::array<int, 3>, 4> corners;
  if (facesFront) {
    corners = {corner(u0, v0), corner(u0, v1), corner(u1, v1), corner(u1, v0)};
  } else {
    corners = {corner(u0, v0), corner(u1, v0), corner(u1, v1), corner(u0, v1)};
  }
  int32_t vertexes[4];
  for (int k = 0; k < 4; ++k) vertexes[k] = VertexAt(builder, corners[k]);

  BspFace face{};
  face.planeIndex = static_cast<int16_t>(AxialPlane(builder, axis, coordinate));
  face.side = facesFront ? 0 : 1;
  face.firstEdge = static_cast<int32_t>(builder.tables.surfEdges.size());
  face.numEdges = 4;
  face.texInfo = static_cast<int16_t>(TexInfoFor(builder, axis, texture, special));
  for (uint8_t& style : face.styles) style = 255;
  face.lightOffset = -1;
  for (int k = 0; k < 4; ++k) builder.tables.surfEdges.push_back(SurfEdgeFor(builder, vertexes[k], vertexes[(k + 1) % 4]));
  builder.tables.faces.push_back(face);
  builder.rectangles.push_back({axis, coordinate, facesFront, u0, u1, v0, v1});
}
