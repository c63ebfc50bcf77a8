#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bsp/bsp_data.h"
#include "common/vec3.h"
#include "lighting/trace_tree.h"

// Finds the face on which a line stopped: the line-of-sight tree tells where
// a line enters solid, not which face it met there. The faces are filed in a
// grid of cubes by their boxes, so a look-up reads only the few faces near
// the point, however large the map. The walk of a line also tells on which
// node's plane it stopped; each node keeps the faces that a stop on its
// plane can be on, so that most look-ups read that short list and leave the
// grid alone.
class FaceLocator {
 public:
  // Files the faces of the world model, on which a line of the world's
  // tree stops, by the cubes they touch, and the faces of the brush models,
  // which no such line stops on, with the box around each model's faces, so
  // that a line can be followed to them directly (their polygons as the
  // map's vertices give them, a model face's moved by its entry of
  // faceOffset, which is empty when no face moves; each list in face order).
  // A face whose polygon is degenerate or not finite, or a world face that
  // would fill more than a few thousand cubes, is left out and never found.
  // Throws std::bad_alloc.
  void File(const BspData& bsp, const std::vector<int32_t>& worldFaces, const std::vector<int32_t>& modelFaces,
            const std::vector<Vec3>& faceOffset);

  // Files, for each node of the world's tree, the filed world faces that a
  // line can be found on where its walk stopped on the node's plane. Call
  // after File, with the tree of the same map. Throws std::bad_alloc.
  void FileCrossings(const TraceTree& tree);

  // The filed world face that holds point on its plane and within its edges
  // (both within a small margin for the rounding of the line's walk) and
  // whose lit side faces a line travelling along travel, among the faces
  // filed in the cube that holds point; the lowest index when several do.
  // -1 when none. crossed is the node of the tree on whose plane the walk
  // found point, as FirstStop tells it; kNoCrossing, or a node without a
  // list, searches the cubes. The answer is the same either way.
  int32_t FaceAt(const Vec3& point, const Vec3& travel, int32_t crossed = kNoCrossing) const;

  // Starts to read what FaceAt(point, travel, crossed) reads, so that work
  // done in between hides the wait.
  void StartReading(const Vec3& point, int32_t crossed) const;

  // Whether a stop on the plane of node (kNoCrossing: none) reads the node's
  // list rather than the cubes, within the box the list holds for.
  bool KeepsFacesOn(int32_t node) const {
    return node >= 0 && static_cast<size_t>(node) < crossings_.size() &&
           crossings_[static_cast<size_t>(node)].firstTile >= 0;
  }

  // The model face that a line from start along the unit direction meets
  // first, on its lit side, nearer than *distance; on success *distance and
  // *hit say where. -1 when it meets none. The polygons of a model with many
  // are found through a tree over them, unless oneByOne: the answer is the
  // same either way.
  int32_t FirstModelFace(const Vec3& start, const Vec3& direction, double* distance, Vec3* hit,
                         bool oneByOne = false) const;

 private:
  struct Polygon {
    int32_t face;
    Vec3 normal;  // toward the lit side
    double dist;
    int32_t firstEdge;  // in edges_
    int32_t edgeCount;
  };
  // Inside the polygon, a point's distance from each edge's plane is not
  // below 0.
  struct EdgePlane {
    Vec3 normal;
    double dist;
  };

  // A brush model's faces (polygons firstPolygon on, in modelPolygons_) and
  // the box around their corners.
  struct ModelBox {
    double low[3];
    double high[3];
    int32_t firstPolygon;
    int32_t polygonCount;
    int32_t polygonRoot;  // into polygonNodes_; -1: its polygons are tested one by one
  };

  // A tree of boxes over the polygons of a model with many, each polygon's
  // box around every point at which a line can meet it, so that a line
  // tests the few polygons near it: a node holds the box around its two
  // children, or (child -1) polygons first on in polygonOrder_.
  struct PolygonNode {
    double low[3];
    double high[3];
    int32_t children[2];
    int32_t first;
    int32_t count;
  };
  struct PolygonBox {
    double low[3];
    double high[3];
  };
  // A box around every point that Inside(polygon, point) holds for and a
  // line meets polygon's plane at; false when there is none to trust.
  bool MeetingBox(const Polygon& polygon, PolygonBox& box) const;
  void FilePolygonTree(ModelBox& model);
  int32_t BuildPolygonTree(std::vector<int32_t>& order, size_t first, size_t end,
                           const std::vector<PolygonBox>& boxes);
  // The first polygon of the model (into modelPolygons_) that the line
  // meets, on its lit side, nearer than *distance, as FirstModelFace finds
  // it; -1 when none.
  int32_t FirstPolygonOf(const ModelBox& model, const double s[3], const double inverse[3], const Vec3& start,
                         const Vec3& direction, double* distance, Vec3* hit, bool oneByOne) const;

  // Makes the polygon of face f moved by offset, with its edge planes at the
  // end of edges_; false when the face cannot be filed. corners receives its
  // corners.
  bool MakePolygon(const BspData& bsp, int32_t f, const Vec3& offset, Polygon& polygon, std::vector<Vec3>& corners);
  bool Inside(const Polygon& polygon, const Vec3& point) const;
  // Whether polygon holds point, as FaceAt asks, seen along travel.
  bool Holds(const Polygon& polygon, const Vec3& point, const Vec3& travel) const;
  void FileWorldFaces(const BspData& bsp, const std::vector<int32_t>& faces);
  void FileModelFaces(const BspData& bsp, const std::vector<int32_t>& faces, const std::vector<Vec3>& faceOffset);

  // A tree of boxes over the models' boxes, so that a line tests the few
  // models near it rather than every model of the map: a node holds the box
  // around its two children, or (child -1) one model.
  struct BoxNode {
    double low[3];
    double high[3];
    int32_t children[2];  // into boxNodes_; -1 for a leaf
    int32_t model;        // into modelBoxes_, for a leaf
  };
  int32_t BuildBoxTree(std::vector<int32_t>& models, size_t first, size_t end);

  std::vector<Polygon> polygons_;
  std::vector<Polygon> modelPolygons_;
  std::vector<ModelBox> modelBoxes_;
  std::vector<BoxNode> boxNodes_;  // the root first
  std::vector<PolygonNode> polygonNodes_;
  std::vector<int32_t> polygonOrder_;  // into modelPolygons_
  std::vector<EdgePlane> edges_;
  // (cube, polygon), sorted: a cube's polygons lie side by side, in face order.
  std::vector<std::pair<uint64_t, int32_t>> cubes_;
  // Where each cube's run of cubes_ begins and how long it is, found by the
  // cube's key in an open hash table of a power-of-two size (key 0: empty,
  // which no cube has).
  struct CubeRun {
    uint64_t key;
    int32_t first;
    int32_t count;
  };
  std::vector<CubeRun> runs_;
  uint64_t runMask_ = 0;
  // The run filed under key; null when none.
  const CubeRun* RunOf(uint64_t key) const;
  // The range of cubes the world's polygons are filed in, on each axis.
  int64_t filedLow_[3] = {0, 0, 0};
  int64_t filedHigh_[3] = {-1, -1, -1};

  // For a node of the tree: a box around every point that a walk can find
  // on its plane, cut in tiles along the cubes, each of which lists the
  // polygons (in face order) filed in its cube that FaceAt can find at some
  // point of the box, each with a box around those points.
  struct CrossingPolygon {
    float low[3];
    float high[3];
    int32_t polygon;  // into polygons_
  };
  // A tile holds its first polygons itself, so that a stop reads one line
  // of memory for most tiles; the rest follow in crossingPolygons_.
  static constexpr int32_t kHeldPerTile = 2;
  struct alignas(64) CrossingTile {
    int32_t count = 0;
    int32_t first = 0;  // in crossingPolygons_, for the polygons past those held
    CrossingPolygon held[kHeldPerTile] = {};
  };
  struct Crossing {
    double low[3];
    double high[3];
    int64_t firstCube[3];
    int64_t cubes[3];   // on each axis
    int64_t firstTile;  // in tileOfCube_, x major; -1 when the node keeps none
  };
  // The tile that a stop at point, in cube (x, y, z), on the plane of
  // node crossed reads; null when the cubes decide.
  const CrossingTile* TileAt(const Vec3& point, int32_t crossed, int64_t x, int64_t y, int64_t z) const;
  void FileCrossing(int32_t node, const double low[3], const double high[3],
                    std::vector<CrossingPolygon>& candidates);
  std::vector<Crossing> crossings_;
  std::vector<int32_t> tileOfCube_;          // into crossingTiles_; 0: the empty tile
  std::vector<CrossingTile> crossingTiles_;
  std::vector<CrossingPolygon> crossingPolygons_;
};
