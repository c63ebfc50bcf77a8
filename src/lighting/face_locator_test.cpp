#include "lighting/face_locator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "bsp/bsp_data.h"

namespace {

struct Corner {
  float x, y;
};

// Squares on the planes z = 0 and z = 10: faces on the front of plane 0
// look up, faces on its back look down.
class FaceLocatorTest : public ::testing::Test {
 protected:
  FaceLocatorTest() {
    BspData& d = *bsp;
    d.planes[0] = BspPlane{{0, 0, 1}, 0, 2};
    d.planes[1] = BspPlane{{0, 0, 1}, 10, 2};
    d.planeCount = 2;
    d.edgeCount = 1;  // edge 0 stays unused: -0 is 0
  }

  int32_t AddFace(std::initializer_list<Corner> corners, int16_t planeIndex, int16_t side) {
    BspData& d = *bsp;
    const int32_t firstVertex = d.vertexCount;
    const int32_t count = static_cast<int32_t>(corners.size());
    const float z = planeIndex == 0 ? 0.0f : 10.0f;
    for (const Corner& c : corners) d.vertexes[d.vertexCount++] = BspVertex{{c.x, c.y, z}};
    BspFace& face = d.faces[d.faceCount];
    face = BspFace{planeIndex, side, d.surfEdgeCount, static_cast<int16_t>(count), 0, {0, 0, 0, 0}, -1};
    for (int32_t i = 0; i < count; ++i) {
      d.edges[d.edgeCount] = BspEdge{{static_cast<uint16_t>(firstVertex + i),
                                      static_cast<uint16_t>(firstVertex + (i + 1) % count)}};
      d.surfEdges[d.surfEdgeCount++] = d.edgeCount++;
    }
    return d.faceCount++;
  }

  BspDataPtr bsp = NewBspData();
  FaceLocator locator;
};

TEST_F(FaceLocatorTest, AFaceIsFoundOnItsPlaneWithinItsEdgesFromItsLitSide) {
  const int32_t up = AddFace({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, 0, 0);
  const int32_t beside = AddFace({{64, 0}, {128, 0}, {128, 64}, {64, 64}}, 0, 0);
  const int32_t down = AddFace({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0, 1);
  locator.File(*bsp, {up, beside, down}, {}, {});

  const Vec3 downward{0, 0, -1}, upward{0, 0, 1};
  struct Case {
    Vec3 point;
    Vec3 travel;
    int32_t expected;
  };
  const Case cases[] = {
      {{32, 32, 0.05}, downward, up},        // a line travelling down meets the face that looks up
      {{32, 32, -0.05}, upward, down},       // and one travelling up the face that looks down
      {{32, 32, 0.5}, downward, -1},         // off the plane
      {{64.3, 32, 0}, downward, up},         // within both faces' margins: the lower number
      {{64.7, 32, 0}, downward, beside},     // beyond the first face's margin
      {{-0.4, 32, 0}, downward, up},         // within the margin outside an edge
      {{-0.6, 32, 0}, downward, -1},
      {{200, 32, 0}, downward, -1},          // no face there
      {{32, 32, 0}, Vec3{1, 0, 0}, -1},      // along the plane: no side faces the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
    EXPECT_EQ(locator.FaceAt(c.point, c.travel), c.expected);
  }
}

TEST_F(FaceLocatorTest, ALineMeetsTheNearestModelFaceOnItsLitSideNearerThanItsReach) {
  const int32_t floor = AddFace({{0, 0}, {256, 0}, {256, 256}, {0, 256}}, 0, 0);
  // Model 1: a square at z = 10 that looks down, over part of the floor.
  const int32_t slab = AddFace({{64, 64}, {64, 128}, {128, 128}, {128, 64}}, 1, 1);
  bsp->modelCount = 2;
  bsp->models[0].firstFace = 0;
  bsp->models[0].numFaces = 1;
  bsp->models[1].firstFace = slab;
  bsp->models[1].numFaces = 1;
  locator.File(*bsp, {floor}, {slab}, {});

  double reach = 100;
  Vec3 hit{0, 0, 0};
  EXPECT_EQ(locator.FirstModelFace(Vec3{96, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), slab);
  EXPECT_DOUBLE_EQ(reach, 9);
  EXPECT_DOUBLE_EQ(hit.z, 10);

  reach = 8;  // the world stops the line first
  EXPECT_EQ(locator.FirstModelFace(Vec3{96, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), -1);
  reach = 100;
  EXPECT_EQ(locator.FirstModelFace(Vec3{96, 96, 20}, Vec3{0, 0, -1}, &reach, &hit), -1);  // its unlit side
  EXPECT_EQ(locator.FirstModelFace(Vec3{32, 32, 1}, Vec3{0, 0, 1}, &reach, &hit), -1);    // beside it
  EXPECT_EQ(reach, 100);
  // The model's faces are not filed with the world's.
  EXPECT_EQ(locator.FaceAt(Vec3{96, 96, 10}, Vec3{0, 0, 1}), -1);
}

// A model whose entity stands it elsewhere is met where it stands, at the
// distance from there, and no longer where the file stores it.
TEST_F(FaceLocatorTest, AMovedModelFaceIsMetWhereItStands) {
  const int32_t floor = AddFace({{0, 0}, {256, 0}, {256, 256}, {0, 256}}, 0, 0);
  const int32_t slab = AddFace({{64, 64}, {64, 128}, {128, 128}, {128, 64}}, 1, 1);
  bsp->modelCount = 2;
  bsp->models[0].firstFace = 0;
  bsp->models[0].numFaces = 1;
  bsp->models[1].firstFace = slab;
  bsp->models[1].numFaces = 1;
  std::vector<Vec3> offsets(static_cast<size_t>(bsp->faceCount), Vec3{0, 0, 0});
  offsets[static_cast<size_t>(slab)] = Vec3{100, 0, 20};  // over (164..228, 64..128), at z = 30
  locator.File(*bsp, {floor}, {slab}, offsets);

  double reach = 100;
  Vec3 hit{0, 0, 0};
  EXPECT_EQ(locator.FirstModelFace(Vec3{96, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), -1);
  EXPECT_EQ(locator.FirstModelFace(Vec3{196, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), slab);
  EXPECT_DOUBLE_EQ(reach, 29);
  EXPECT_DOUBLE_EQ(hit.x, 196);
  EXPECT_DOUBLE_EQ(hit.z, 30);
  // Near its edge where it stands, beyond it where it was stored.
  reach = 100;
  EXPECT_EQ(locator.FirstModelFace(Vec3{227.6, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), slab);
  reach = 100;
  EXPECT_EQ(locator.FirstModelFace(Vec3{228.7, 96, 1}, Vec3{0, 0, 1}, &reach, &hit), -1);
}

// A model of many faces is searched through a tree over them, and gives
// what testing its faces one by one gives: where the margins of several
// faces hold the point a line meets them at, the lowest face of those
// equally near, though the tree visits them in another order; and beyond
// the sharp tip of a sliver, where its edges' margins reach far past its
// corners.
TEST_F(FaceLocatorTest, AModelOfManyFacesGivesWhatItsFacesOneByOneGive) {
  const int32_t floor = AddFace({{-128, -128}, {256, -128}, {256, 256}, {-128, 256}}, 0, 0);
  std::vector<int32_t> model;
  // A grid of 4 x 4 squares 16 apart, at z = 10 and looking down, filed
  // column by column from the far end so that no order of space is theirs.
  for (int i = 15; i >= 0; --i) {
    const float x = static_cast<float>(16 * (i % 4)), y = static_cast<float>(16 * (i / 4));
    model.push_back(AddFace({{x, y}, {x, y + 16}, {x + 16, y + 16}, {x + 16, y}}, 1, 1));
  }
  // A square far out, so that the model's box holds where the margins of
  // the sliver that follows reach past its tip.
  model.push_back(AddFace({{-140, 60}, {-140, 64}, {-130, 64}, {-130, 60}}, 1, 1));
  // A sliver one unit wide at its base and 96 long, its tip at (-100, 32).
  model.push_back(AddFace({{-4, 31.5f}, {-100, 32}, {-4, 32.5f}}, 1, 1));
  bsp->modelCount = 2;
  bsp->models[0].firstFace = 0;
  bsp->models[0].numFaces = 1;
  bsp->models[1].firstFace = model.front();
  bsp->models[1].numFaces = static_cast<int32_t>(model.size());
  locator.File(*bsp, {floor}, model, {});

  const auto meet = [&](double x, double y, bool oneByOne, double* reach, Vec3* hit) {
    *reach = 100;
    return locator.FirstModelFace(Vec3{x, y, 1}, Vec3{0, 0, 1}, reach, hit, oneByOne);
  };
  int32_t met = 0, differing = 0;
  for (double x = -130; x <= 66; x += 0.25) {
    for (double y = -2; y <= 66; y += 0.25) {
      double reach = 0, oneByOneReach = 0;
      Vec3 hit{0, 0, 0}, oneByOneHit{0, 0, 0};
      const int32_t found = meet(x, y, false, &reach, &hit);
      const int32_t oneByOne = meet(x, y, true, &oneByOneReach, &oneByOneHit);
      met += oneByOne >= 0;
      if (found != oneByOne || reach != oneByOneReach || hit.z != oneByOneHit.z) {
        if (++differing <= 5) ADD_FAILURE() << x << " " << y << ": " << found << " against " << oneByOne;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(met, 5000);
  double reach = 0;
  Vec3 hit{0, 0, 0};
  // The corner of four squares, the lowest of them the last added of the
  // four: the one at (16..32, 16..32).
  EXPECT_EQ(meet(16, 16, false, &reach, &hit), model[15 - 5]);
  // Past the sliver's tip, within its edges' margins; and outside them.
  EXPECT_EQ(meet(-120, 32, false, &reach, &hit), model.back());
  EXPECT_EQ(meet(-100, 33, false, &reach, &hit), -1);
}

}  // namespace
