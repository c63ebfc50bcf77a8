#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"
#include "grid_test_face.h"
#include "lighting/light_settings.h"
#include "trace_test_tree.h"
#include "lighting/trace_tree.h"
#include "program_support.h"

namespace {

FaceLightWork work;

// The tree is empty until a test builds walls: every point sees the centre.
class SamplePointsTest : public ::testing::Test {
 protected:
  // The grid steps of a face, in the order its lighting runs them; the
  // message of the step that failed, or "".
  std::string RunGridSteps() {
    if (Status s = SetupTextureProjection(*scene.bsp, work); !s.ok()) return s.message();
    if (Status s = MeasureFaceExtents(*scene.bsp, work); !s.ok()) return s.message();
    PlaceSamplePoints(scene.tree, settings, work);
    return "";
  }

  // Open space only in the box 85 < x < 165, 85 < y < 165; solid around it.
  void BuildOpenBox() {
    BspData& bsp = *scene.bsp;
    int16_t solid = AddLeaf(bsp, CONTENTS_SOLID), open = AddLeaf(bsp, CONTENTS_EMPTY);
    AddNode(bsp, AddPlane(bsp, 0, 1, 0, 0, 85), 1, solid);
    AddNode(bsp, AddPlane(bsp, 0, 1, 0, 0, 165), solid, 2);
    AddNode(bsp, AddPlane(bsp, 1, 0, 1, 0, 85), 3, solid);
    AddNode(bsp, AddPlane(bsp, 1, 0, 1, 0, 165), solid, open);
    scene.Build();
  }

  TraceScene scene;
  LightSettings settings;
};

void ExpectPoint(int32_t index, double x, double y, double z) {
  SCOPED_TRACE(index);
  EXPECT_EQ(work.samplePoints[index].x, x);
  EXPECT_EQ(work.samplePoints[index].y, y);
  EXPECT_EQ(work.samplePoints[index].z, z);
}

TEST_F(SamplePointsTest, OnePointPerLuxelRowByRow) {
  SetUpGridFace(*scene.bsp, FloorFace(0, 0, 64, 32), work);
  ASSERT_EQ(RunGridSteps(), "");
  ASSERT_EQ(work.pointCount, 15);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 5; ++c) ExpectPoint(r * 5 + c, 16 * c, 16 * r, 1);
  }
}

TEST_F(SamplePointsTest, ExtraGridHasFourPointsPerLuxelStartingEightBefore) {
  settings.extraSampling = true;
  SetUpGridFace(*scene.bsp, FloorFace(0, 0, 64, 32), work);
  ASSERT_EQ(RunGridSteps(), "");
  ASSERT_EQ(work.luxelSpan[0], 4);
  ASSERT_EQ(work.luxelSpan[1], 2);
  ASSERT_EQ(work.pointCount, 60);
  ExpectPoint(0, -8, -8, 1);
  ExpectPoint(1, 0, -8, 1);
  ExpectPoint(10, -8, 0, 1);
  ExpectPoint(59, 64, 32, 1);
}

TEST_F(SamplePointsTest, BackSideFacePointsLieBeforeTheVisibleSide) {
  GridFace g = FloorFace(16, 16, 48, 32);
  g.backSide = true;
  SetUpGridFace(*scene.bsp, g, work);
  ASSERT_EQ(RunGridSteps(), "");
  ASSERT_EQ(work.pointCount, 3 * 2);
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) ExpectPoint(r * 3 + c, 16 + 16 * c, 16 + 16 * r, -1);
  }
}

TEST_F(SamplePointsTest, BlockedPointsAreNudgedTowardTheCentre) {
  // The face spans 0..250 in s and t: its centre (125, 125) is off the
  // 8-unit steps, so nudges are cut short at the middle.
  BuildOpenBox();
  SetUpGridFace(*scene.bsp, FloorFace(0, 0, 250, 250), work);
  ASSERT_EQ(RunGridSteps(), "");
  ASSERT_EQ(work.pointCount, 17 * 17);
  const Vec3 centre{125, 125, 1};
  auto index = [](int32_t u, int32_t v) { return (v / 16) * 17 + u / 16; };

  ExpectPoint(index(96, 96), 96, 96, 1);  // sees the centre at once
  // v drops to the middle on try 0 instead of 120; u then steps to 88, open.
  ExpectPoint(index(80, 128), 88, 125, 1);
  // v stays at the middle on tries 2 and 4; u reaches 64 on try 5, still
  // shut, and the point then moves 8 units toward the centre.
  ExpectPoint(index(48, 128), 72, 125, 1);

  // Shut on every try: 8 world units beyond the sixth position, toward the centre.
  struct Corner {
    int32_t u, v;
    Vec3 sixth;
  } corners[] = {{0, 0, {16, 24, 1}}, {256, 256, {240, 232, 1}}, {0, 256, {16, 232, 1}}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(testing::Message() << c.u << " " << c.v);
    const Vec3& p = work.samplePoints[index(c.u, c.v)];
    Vec3 toCentre{centre.x - c.sixth.x, centre.y - c.sixth.y, centre.z - c.sixth.z};
    double sixthDistance = Vec3Length(toCentre);
    Vec3 moved{p.x - c.sixth.x, p.y - c.sixth.y, p.z - c.sixth.z};
    EXPECT_NEAR(Vec3Length(moved), 8, 1e-12);
    Vec3 left{centre.x - p.x, centre.y - p.y, centre.z - p.z};
    EXPECT_NEAR(Vec3Length(left), sixthDistance - 8, 1e-12);
  }
}

TEST_F(SamplePointsTest, FastLeavesEveryPointOnTheGridEvenInsideWalls) {
  BuildOpenBox();
  settings.fastScan = true;
  SetUpGridFace(*scene.bsp, FloorFace(0, 0, 250, 250), work);
  ASSERT_EQ(RunGridSteps(), "");
  ASSERT_EQ(work.pointCount, 17 * 17);
  for (int32_t r = 0; r < 17; ++r) {
    for (int32_t c = 0; c < 17; ++c) ExpectPoint(r * 17 + c, 16 * c, 16 * r, 1);
  }
}

TEST_F(SamplePointsTest, FaceWithoutEdgesGetsNoPoints) {
  GridFace g = FloorFace(0, 0, 64, 64);
  g.vertices.clear();
  SetUpGridFace(*scene.bsp, g, work);
  for (bool extra : {false, true}) {
    settings.extraSampling = extra;
    EXPECT_EQ(RunGridSteps(), "");
    EXPECT_EQ(work.pointCount, 0) << extra;
  }
}

TEST_F(SamplePointsTest, EveryFaceOfARealMapGetsItsGridOneUnitInFront) {
  // As the face loop sets up each face: its plane, negated on the back side.
  SKIP_WITHOUT_SHARED_MAP("pd_start.bsp");
  PosixDisk disk;
  ASSERT_EQ(LoadBSPFile(SharedMapPath("pd_start.bsp"), disk, *scene.bsp).message(), "");
  const BspData& bsp = *scene.bsp;
  settings.fastScan = true;
  int32_t checkedFaces = 0;
  for (int32_t f = 0; f < bsp.faceCount; ++f) {
    const BspFace& face = bsp.faces[f];
    const BspTexInfo& tex = bsp.texInfos[face.texInfo];
    if (tex.flags & TEX_SPECIAL) continue;
    PrepareFaceLightWork(bsp, f, work);
    ASSERT_EQ(RunGridSteps(), "") << f;
    const int32_t columns = work.luxelSpan[0] + 1;
    ASSERT_EQ(work.pointCount, columns * (work.luxelSpan[1] + 1)) << f;
    const bool square = Vec3Dot(work.texAxes[0], work.texAxes[1]) == 0;
    for (int32_t i = 0; i < work.pointCount; ++i) {
      const Vec3& p = work.samplePoints[i];
      ASSERT_NEAR(Vec3Dot(p, work.planeNormal) - work.planeDist, 1, 1e-3) << "face " << f << " point " << i;
      if (!square) continue;
      double s = Vec3Dot(p, work.texAxes[0]) + tex.vecs[0][3];
      double t = Vec3Dot(p, work.texAxes[1]) + tex.vecs[1][3];
      ASSERT_NEAR(s, 16.0 * (work.luxelOrigin[0] + i % columns), 1e-3) << "face " << f << " point " << i;
      ASSERT_NEAR(t, 16.0 * (work.luxelOrigin[1] + i / columns), 1e-3) << "face " << f << " point " << i;
    }
    ++checkedFaces;
  }
  EXPECT_GT(checkedFaces, 4000);
}

}  // namespace
