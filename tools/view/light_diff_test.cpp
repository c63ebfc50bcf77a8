#include "light_diff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "camera.h"
#include "light_sampling.h"
#include "rasterizer.h"
#include "shading.h"
#include "view_test_map.h"

namespace {

const float kAlongX[4] = {1, 0, 0, 0};
const float kAlongY[4] = {0, 1, 0, 0};

// One floor square of 128 x 128 units, s = x and t = y: a 9 x 9 grid at light offset 0.
BspDataPtr LitFloor(std::vector<uint8_t> styles, int mapCount) {
  BspDataPtr bsp = NewTestMap();
  int up = AddTestPlane(*bsp, 0, 0, 1, 0);
  int texInfo = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  AddTestLightData(*bsp, std::vector<uint8_t>(81 * mapCount, 100));
  AddTestFace(*bsp, {{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}}, up, 0, texInfo, styles, 0);
  return bsp;
}

TEST(ViewDiff, CountsDifferingFacesAndLuxelsOverAllStyles) {
  BspDataPtr bsp = LitFloor({0}, 1);
  LitFaces first = CaptureLitFaces(*bsp);
  EXPECT_EQ(CompareLighting(first, first).luxels, 0);
  EXPECT_EQ(CompareLighting(first, first).faces, 0);

  bsp->lightData()[40] = 101;
  LightDifference one = CompareLighting(first, CaptureLitFaces(*bsp));
  EXPECT_EQ(one.faces, 1);
  EXPECT_EQ(one.luxels, 1);

  // A second style that the first lighting lacks counts as all zero there:
  // every luxel of it differs, and the face differs even where it is dark.
  BspDataPtr twoStyles = LitFloor({0, 32}, 2);
  LightDifference gained = CompareLighting(first, CaptureLitFaces(*twoStyles));
  EXPECT_EQ(gained.faces, 1);
  EXPECT_EQ(gained.luxels, 81);
  std::memset(twoStyles->lightData() + 81, 0, 81);
  LightDifference dark = CompareLighting(first, CaptureLitFaces(*twoStyles));
  EXPECT_EQ(dark.faces, 1);
  EXPECT_EQ(dark.luxels, 0);
}

TEST(ViewDiff, PictureMarksOnlyWhereTheLightDiffers) {
  BspDataPtr bsp = LitFloor({0}, 1);
  LitFaces first = CaptureLitFaces(*bsp);
  bsp->lightData()[0] = 0;  // luxel (0, 0), at the corner (-64, -64)
  LitFaces second = CaptureLitFaces(*bsp);

  CameraFrame frame = FrameOfCamera({{0, 0, 100}, 0, -90, 90, 64, 64});
  FaceBuffer buffer = RasterizeWorld(*bsp, frame, 64, 64);
  std::vector<uint8_t> rgb = ShadeDiffView(*bsp, frame, buffer, first, second, ALL_STYLES, UnlitFaces::DARK);
  // Image up is +x and image right is -y when looking down with heading 0,
  // so the corner (-64, -64) lies near the bottom right.
  auto at = [&](int x, int y) { return Rgb{rgb[(y * 64 + x) * 3], rgb[(y * 64 + x) * 3 + 1], rgb[(y * 64 + x) * 3 + 2]}; };
  Rgb changed = at(50, 50);
  Vec3 seen = SeenPoint(frame, buffer, 50, 50);
  ASSERT_LT(seen.x, -48);  // within a luxel of the changed one
  ASSERT_LT(seen.y, -48);
  EXPECT_GT(changed.red, 96);
  EXPECT_EQ(changed.green, 0);
  Rgb same = at(32, 32);
  EXPECT_EQ(same.red, static_cast<uint8_t>(100 * 0.35));
  EXPECT_EQ(same.red, same.green);
}

// Two lit floors side by side, with a second texinfo, so that every geometry
// table has more than one record.
BspDataPtr TwoFloors() {
  BspDataPtr bsp = NewTestMap();
  int up = AddTestPlane(*bsp, 0, 0, 1, 0);
  int raised = AddTestPlane(*bsp, 0, 0, 1, 8);
  int plain = AddTestTexInfo(*bsp, kAlongX, kAlongY);
  int turned = AddTestTexInfo(*bsp, kAlongY, kAlongX);
  int32_t offset = AddTestLightData(*bsp, std::vector<uint8_t>(81 * 2, 100));
  AddTestFace(*bsp, {{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}}, up, 0, plain, {0}, offset);
  AddTestFace(*bsp, {{64, -64, 8}, {192, -64, 8}, {192, 64, 8}, {64, 64, 8}}, raised, 0, turned, {0}, offset + 81);
  return bsp;
}

struct GeometryChange {
  const char* what;
  std::function<void(BspData&)> change;
  const char* table;  // null: the same geometry
};

const GeometryChange kChanges[] = {
    {"nothing", [](BspData&) {}, nullptr},
    {"the light fields alone",
     [](BspData& bsp) {
       bsp.faces[1].styles[1] = 32;
       bsp.faces[1].lightOffset = 400;
       bsp.lightData()[3] = 7;
     },
     nullptr},
    {"one plane more", [](BspData& bsp) { bsp.planeCount++; }, "planes"},
    {"one face fewer", [](BspData& bsp) { bsp.faceCount--; }, "faces"},
};

// One change in each geometry table, in the order in which they are looked at.
const GeometryChange kChangeInEachTable[] = {
    {"a plane's distance", [](BspData& bsp) { bsp.planes[1].dist = 9; }, "planes"},
    {"a vertex", [](BspData& bsp) { bsp.vertexes[5].point[2] = 9; }, "vertexes"},
    {"an edge", [](BspData& bsp) { std::swap(bsp.edges[6].v[0], bsp.edges[6].v[1]); }, "edges"},
    {"a surfedge", [](BspData& bsp) { bsp.surfEdges[7] = 7; }, "surfedges"},
    {"a face's texinfo", [](BspData& bsp) { bsp.faces[1].texInfo = 0; }, "faces"},
    {"a texture offset", [](BspData& bsp) { bsp.texInfos[1].vecs[0][3] = 0.5f; }, "texinfo"},
};

void ExpectDifference(const BspData& original, const BspData& changed, const char* table, const std::string& what) {
  EXPECT_STREQ(FirstGeometryDifference(original, changed), table) << what;
  EXPECT_STREQ(FirstGeometryDifference(changed, original), table) << what << ", the other way round";
}

TEST(ViewDiff, NamesTheFirstGeometryTableInWhichTheMapsDiffer) {
  BspDataPtr original = TwoFloors();
  for (const GeometryChange& c : kChanges) {
    BspDataPtr changed = TwoFloors();
    c.change(*changed);
    ExpectDifference(*original, *changed, c.table, c.what);
  }
  // With every table from the k-th on changed, the k-th is named.
  const int tables = static_cast<int>(std::size(kChangeInEachTable));
  for (int first = 0; first < tables; first++) {
    BspDataPtr changed = TwoFloors();
    for (int k = first; k < tables; k++) kChangeInEachTable[k].change(*changed);
    ExpectDifference(*original, *changed, kChangeInEachTable[first].table,
                     std::string(kChangeInEachTable[first].what) + " and the tables after it");
  }
}

}  // namespace
