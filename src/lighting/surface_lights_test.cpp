// Surface lights: the emitters that the faces of a template's texture get,
// and the light they give a face.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "entity_test_support.h"
#include "lighting/light_set.h"
#include "lighting/surface_contribution.h"
#include "lighting/surface_emitters.h"
#include "lighting/trace_tree.h"
#include "test_interrupt.h"

namespace {

// Too big for the stack.
FaceLightWork work;

// Faces written into a map's tables: each a convex polygon on a plane of
// its own, drawing one of the textures the lump names.
struct GlowMap {
  EntityFixture entities;
  BspData& bsp = *entities.bsp;
  LightSet lights;
  std::vector<std::string> notes;

  explicit GlowMap(const std::vector<std::string>& textures) {
    std::vector<uint8_t> lump(4 + 4 * textures.size());
    const int32_t count = static_cast<int32_t>(textures.size());
    std::memcpy(lump.data(), &count, 4);
    for (size_t k = 0; k < textures.size(); ++k) {
      const int32_t offset = static_cast<int32_t>(lump.size());
      std::memcpy(lump.data() + 4 + 4 * k, &offset, 4);
      char name[16] = {};
      std::strncpy(name, textures[k].c_str(), 15);
      lump.insert(lump.end(), name, name + 16);
    }
    std::memcpy(bsp.textureData, lump.data(), lump.size());
    bsp.textureDataSize = static_cast<int32_t>(lump.size());
    bsp.edgeCount = 1;  // edge 0 stays unused: -0 is 0
  }

  void AddFace(const std::vector<std::array<float, 3>>& corners, const Vec3& normal, int32_t texture) {
    const int32_t plane = bsp.planeCount++;
    const double dist = corners[0][0] * normal.x + corners[0][1] * normal.y + corners[0][2] * normal.z;
    bsp.planes[plane] = BspPlane{{static_cast<float>(normal.x), static_cast<float>(normal.y),
                                  static_cast<float>(normal.z)}, static_cast<float>(dist), 3};
    const int32_t texInfo = bsp.texInfoCount++;
    bsp.texInfos[texInfo] = BspTexInfo{};
    bsp.texInfos[texInfo].miptex = texture;
    BspFace& face = bsp.faces[bsp.faceCount++];
    face = BspFace{};
    face.planeIndex = static_cast<int16_t>(plane);
    face.texInfo = static_cast<int16_t>(texInfo);
    face.firstEdge = bsp.surfEdgeCount;
    face.numEdges = static_cast<int16_t>(corners.size());
    const int32_t first = bsp.vertexCount;
    for (const auto& c : corners) bsp.vertexes[bsp.vertexCount++] = BspVertex{{c[0], c[1], c[2]}};
    for (size_t i = 0; i < corners.size(); ++i) {
      const int32_t edge = bsp.edgeCount++;
      bsp.edges[edge] = BspEdge{{static_cast<uint16_t>(first + i),
                                 static_cast<uint16_t>(first + (i + 1) % corners.size())}};
      bsp.surfEdges[bsp.surfEdgeCount++] = edge;
    }
  }

  // A floor rectangle at height z.
  void AddFloor(float x0, float y0, float x1, float y1, float z, int32_t texture) {
    AddFace({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, Vec3{0, 0, 1}, texture);
  }

  void Light(const std::string& text) {
    ASSERT_EQ(entities.Load(text), "");
    ASSERT_TRUE(ModernLightsOf(bsp, entities.table, entities.reporter, lights).ok());
    for (const auto& line : entities.reporter.lines) notes.push_back(line.text);
  }
};

const char kWorld[] = "{ \"classname\" \"worldspawn\" }\n";

std::string Template(const std::string& keys) {
  return std::string("{ \"classname\" \"light\" \"origin\" \"0 0 500\" ") + keys + " }\n";
}

double SharesOf(const SurfaceLight& light) {
  double sum = 0;
  for (const SurfaceEmitter& e : light.emitters) sum += e.share;
  return sum;
}

TEST(SurfaceEmittersTest, AFaceIsCutIntoCellsOfTheWorldGridEachCarryingItsArea) {
  GlowMap map({"wall", "*lava1"});
  // 80 x 40 from (16, 0): three columns of cells (0-32, 32-64, 64-96) and two
  // rows, the outer ones cut to 16 of 32 units and the upper row to 8.
  map.AddFloor(16, 0, 96, 40, 8, 1);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"*LAVA1\""));
  ASSERT_EQ(map.lights.surfaces.size(), 1u) << "a name matches without regard to case";
  const SurfaceLight& light = map.lights.surfaces[0];
  ASSERT_EQ(light.patches.size(), 1u);
  ASSERT_EQ(light.emitters.size(), 6u);
  EXPECT_NEAR(SharesOf(light), 80.0 * 40 / 1024, 1e-12);
  struct Expected {
    double x, y, share;
  };
  const Expected expected[] = {{24, 16, 0.5},    {48, 16, 1},    {80, 16, 1},
                               {24, 36, 0.125}, {48, 36, 0.25}, {80, 36, 0.25}};
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(light.emitters[k].origin.x, expected[k].x, 1e-9);
    EXPECT_NEAR(light.emitters[k].origin.y, expected[k].y, 1e-9);
    EXPECT_NEAR(light.emitters[k].origin.z, 8 + kEmitterLift, 1e-9);
    EXPECT_NEAR(light.emitters[k].share, expected[k].share, 1e-12);
  }
  EXPECT_NEAR(light.patches[0].planeDist, 8 + kEmitterLift, 1e-9);
  EXPECT_TRUE(map.notes.size() == 1 && map.notes[0] == "2 entities read") << map.notes.back();
}

TEST(SurfaceEmittersTest, ASlopedOrTriangularFaceCarriesItsOwnArea) {
  GlowMap map({"glow"});
  // A 45-degree slope over 0..64 x 0..32, rising 64: its area is sqrt(2)
  // times the 2048 of its shadow on the floor; it is cut on the x-y grid.
  const double h = std::sqrt(0.5);
  map.AddFace({{0, 0, 0}, {0, 32, 0}, {64, 32, 64}, {64, 0, 64}}, Vec3{-h, 0, h}, 0);
  // A right triangle of legs 32: half a cell, its centroid a third of the
  // way in from the right angle.
  map.AddFace({{192, 0, 0}, {224, 0, 0}, {192, 32, 0}}, Vec3{0, 0, 1}, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  ASSERT_EQ(map.lights.surfaces.size(), 1u);
  const SurfaceLight& light = map.lights.surfaces[0];
  ASSERT_EQ(light.patches.size(), 2u);
  ASSERT_EQ(light.patches[0].emitterCount, 2);
  // The plane's normal is kept in single precision.
  EXPECT_NEAR(light.emitters[0].share + light.emitters[1].share, std::sqrt(2.0) * 2048 / 1024, 1e-6);
  // The first cell's centroid (16, 16) on the slope, 2 units along its normal.
  EXPECT_NEAR(light.emitters[0].origin.x, 16 - 2 * h, 1e-6);
  EXPECT_NEAR(light.emitters[0].origin.z, 16 + 2 * h, 1e-6);
  const SurfaceEmitter& triangle = light.emitters[2];
  EXPECT_NEAR(triangle.share, 0.5, 1e-12);
  EXPECT_NEAR(triangle.origin.x, 192 + 32.0 / 3, 1e-9);
  EXPECT_NEAR(triangle.origin.y, 32.0 / 3, 1e-9);
}

TEST(SurfaceEmittersTest, TheMapsCellsWidenWhenThereWouldBeTooMany) {
  GlowMap map({"glow"});
  // 8192 x 8192 is 65536 cells of 32: just allowed; one more face of 32 x 32
  // makes the spacing 64 for every face of the map.
  map.AddFloor(0, 0, 8192, 8192, 0, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  ASSERT_EQ(map.lights.surfaces.size(), 1u);
  EXPECT_EQ(map.lights.surfaces[0].emitters.size(), 65536u);

  GlowMap wider({"glow"});
  wider.AddFloor(0, 0, 8192, 8192, 0, 0);
  wider.AddFloor(9024, 0, 9056, 32, 0, 0);
  wider.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  ASSERT_EQ(wider.lights.surfaces.size(), 1u);
  const SurfaceLight& light = wider.lights.surfaces[0];
  EXPECT_EQ(light.emitters.size(), 16384u + 1);
  EXPECT_NEAR(SharesOf(light), (8192.0 * 8192 + 1024) / 1024, 1e-6) << "the light stays the same";
  EXPECT_NEAR(light.emitters.back().share, 1, 1e-12);
  ASSERT_EQ(wider.notes.size(), 2u);
  EXPECT_EQ(wider.notes[1], "Surface lights are cut into cells 64 units wide: cells of 32 would be more than 65536");
}

TEST(SurfaceEmittersTest, OnlyTheTemplatesTextureGlowsAndEachTemplateIsOneLight) {
  GlowMap map({"glow", "other", "glow2"});
  map.AddFloor(0, 0, 32, 32, 0, 0);
  map.AddFloor(96, 0, 128, 32, 0, 1);
  map.AddFloor(192, 0, 224, 32, 0, 2);
  map.AddFloor(320, 0, 352, 32, 0, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\" \"light\" \"150\" \"style\" \"5\"") +
            Template("\"_surface\" \"missing\"") + Template("\"_surface\" \"glow\" \"light\" \"-5\"") +
            Template("\"_surface\" \"glow2\" \"delay\" \"2\" \"wait\" \"2\" \"_color\" \"0.5 0.5 0.5\" \"_dirt\" \"-1\""));
  ASSERT_EQ(map.lights.surfaces.size(), 2u);
  EXPECT_TRUE(map.lights.points.empty()) << "a template is no point light";
  const SurfaceLight& glow = map.lights.surfaces[0];
  EXPECT_EQ(glow.level, 150);
  EXPECT_EQ(glow.style, 5);
  EXPECT_EQ(glow.falloff, Falloff::kLinear);
  ASSERT_EQ(glow.patches.size(), 2u) << "the faces of glow, and not those of other or glow2";
  EXPECT_NEAR(glow.emitters[1].origin.x, 336, 1e-9);
  EXPECT_FALSE(glow.dirtExempt);
  const SurfaceLight& keyed = map.lights.surfaces[1];
  EXPECT_EQ(keyed.falloff, Falloff::kInverseSquare);
  EXPECT_EQ(keyed.distanceFactor, 2);
  EXPECT_EQ(keyed.brightnessFactor, 0.5);
  EXPECT_TRUE(keyed.dirtExempt);
  ASSERT_EQ(keyed.emitters.size(), 1u);
  EXPECT_NEAR(keyed.emitters[0].origin.x, 208, 1e-9);
  const std::vector<std::string> notes = {
      "5 entities read",
      "Entity 3 (light) at (0 0 500): \"_surface\" \"glow\" with a light level of 0 or less gives no light",
      "Entity 2 (light) at (0 0 500): \"_surface\" \"missing\" names the texture of no face; no light",
  };
  EXPECT_EQ(map.notes, notes);
}

// One emitter of a whole cell over the floor z = 0, level 100, and the floor's
// sample points; -fast over an empty tree.
struct EmitterCase {
  SurfaceLight light{};

  EmitterCase(const Vec3& origin, const Vec3& normal, double share = 1) {
    light.level = 100;
    light.falloff = Falloff::kLinear;
    light.distanceFactor = 1;
    light.brightnessFactor = 1;
    light.emitters.push_back(SurfaceEmitter{origin, share});
    light.patches.push_back(SurfacePatch{normal, Vec3Dot(origin, normal), origin, origin, 0, 1});
    light.low = light.high = origin;
  }

  std::vector<double> ValuesAt(const std::vector<Vec3>& points, int32_t takenSlots = 0) {
    std::memset(&work, 0, sizeof work);
    work.planeNormal = Vec3{0, 0, 1};
    work.pointCount = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) work.samplePoints[i] = points[i];
    for (int32_t& style : work.slotStyles) style = 255;
    for (int32_t k = 0; k < takenSlots; ++k) work.slotStyles[k] = 10 + k;
    work.usedSlots = takenSlots;
    LightSettings settings;
    settings.fastScan = true;
    TraceTree tree;
    EXPECT_TRUE(AddSurfaceLightToFace(light, tree, settings, NoInterrupt(), work).ok());
    std::vector<double> values(points.size(), 0);
    const int32_t slot = work.usedSlots > takenSlots ? takenSlots : -1;
    for (size_t i = 0; slot >= 0 && i < points.size(); ++i) values[i] = work.slotValues[slot][i];
    return values;
  }
};

TEST(SurfaceContributionTest, AnEmitterGivesItsShareOfTheFalloffTimesBothCosines) {
  // Facing straight down from 41 above the point (0 0 1): r = 40.
  EmitterCase down(Vec3{0, 0, 41}, Vec3{0, 0, -1});
  EXPECT_NEAR(down.ValuesAt({{0, 0, 1}})[0], 60, 1e-9);
  // 30 aside: r = 50, both cosines 40 / 50.
  EXPECT_NEAR(down.ValuesAt({{30, 0, 1}})[0], (100 - 50) * 0.8 * 0.8, 1e-9);
  // A wall's emitter, facing +x from (0 0 41): the point (30 0 1) lies
  // 30 / 50 out from the wall and 40 / 50 below.
  EmitterCase wall(Vec3{0, 0, 41}, Vec3{1, 0, 0});
  EXPECT_NEAR(wall.ValuesAt({{30, 0, 1}})[0], 50 * 0.6 * 0.8, 1e-9);
  EXPECT_EQ(wall.ValuesAt({{-30, 0, 1}})[0], 0) << "behind the emitter's face";
  // A quarter of a cell gives a quarter.
  EmitterCase piece(Vec3{0, 0, 41}, Vec3{0, 0, -1}, 0.25);
  EXPECT_NEAR(piece.ValuesAt({{0, 0, 1}})[0], 15, 1e-9);
  // An emitter of the floor itself, 2 above it, facing up, gives its own
  // points (1 above) nothing and takes no slot.
  EmitterCase own(Vec3{0, 0, kEmitterLift}, Vec3{0, 0, 1});
  EXPECT_EQ(own.ValuesAt({{0, 0, 1}, {5, 0, 1}, {40, 3, 1}}), std::vector<double>(3, 0));
  EXPECT_EQ(work.usedSlots, 0);
}

TEST(SurfaceContributionTest, TheEmittersAreSummedBeforeTheClampAndTheColour) {
  // Two emitters straight above at 41 (60 each): the sum 120, then 0.5 for
  // colour. A third one above that lifts the sum past 2 x L = 200.
  EmitterCase pair(Vec3{0, 0, 41}, Vec3{0, 0, -1});
  pair.light.emitters.push_back(SurfaceEmitter{Vec3{0, 0, 41}, 1});
  pair.light.patches[0].emitterCount = 2;
  pair.light.brightnessFactor = 0.5;
  EXPECT_NEAR(pair.ValuesAt({{0, 0, 1}})[0], 60, 1e-9);
  pair.light.level = 150;  // 110 each
  pair.light.emitters.push_back(SurfaceEmitter{Vec3{0, 0, 41}, 1});
  pair.light.patches[0].emitterCount = 3;
  EXPECT_NEAR(pair.ValuesAt({{0, 0, 1}})[0], 300 * 0.5, 1e-9);
}

TEST(SurfaceContributionTest, OneSlotAndAtMostOneWarningForAllItsEmitters) {
  EmitterCase many(Vec3{0, 0, 41}, Vec3{0, 0, -1});
  for (int k = 0; k < 9; ++k) many.light.emitters.push_back(SurfaceEmitter{Vec3{k * 4.0, 0, 41}, 1});
  many.light.patches[0].emitterCount = 10;
  many.light.patches[0].high = Vec3{32, 0, 41};
  many.light.style = 3;
  many.ValuesAt({{0, 0, 1}}, 4);
  EXPECT_EQ(work.styleWarnings, 1);
  many.ValuesAt({{0, 0, 1}}, 3);
  EXPECT_EQ(work.styleWarnings, 0);
  EXPECT_EQ(work.usedSlots, 4);
  EXPECT_EQ(work.slotStyles[3], 3);
  // Too weak to lift a point above 1 on its own: no slot.
  many.light.brightnessFactor = 0.0001;
  many.ValuesAt({{0, 0, 1}}, 0);
  EXPECT_EQ(work.usedSlots, 0);
  // Far out of reach, even of a new slot: no warning either.
  EmitterCase far(Vec3{0, 0, 400}, Vec3{0, 0, -1});
  far.ValuesAt({{0, 0, 1}}, 4);
  EXPECT_EQ(work.styleWarnings, 0);
}

TEST(SurfaceContributionTest, DirtDarkensItUnlessItIsExempt) {
  EmitterCase lit(Vec3{0, 0, 41}, Vec3{0, 0, -1});
  std::memset(&work, 0, sizeof work);
  auto withOpenness = [&](bool exempt) {
    lit.light.dirtExempt = exempt;
    std::vector<Vec3> points = {{0, 0, 1}};
    std::memset(&work, 0, sizeof work);
    work.planeNormal = Vec3{0, 0, 1};
    work.pointCount = 1;
    work.samplePoints[0] = points[0];
    work.dirtOn = true;
    work.openness[0] = 0.25;
    for (int32_t& style : work.slotStyles) style = 255;
    LightSettings settings;
    settings.fastScan = true;
    TraceTree tree;
    EXPECT_TRUE(AddSurfaceLightToFace(lit.light, tree, settings, NoInterrupt(), work).ok());
    return work.slotValues[0][0];
  };
  EXPECT_NEAR(withOpenness(false), 15, 1e-9);
  EXPECT_NEAR(withOpenness(true), 60, 1e-9);
}

}  // namespace
