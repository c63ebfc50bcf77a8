// Surface lights: the emitters that the faces of a template's texture get,
// and the light they give a face.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "entity_test_support.h"
#include "lighting/light_set.h"
#include "lighting/modern_lights.h"
#include "lighting/polygon_view_factor.h"
#include "lighting/surface_clusters.h"
#include "lighting/surface_emitters.h"
#include "lighting/surface_light.h"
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

  void Light(const std::string& text) { ASSERT_TRUE(LightUntil(text, NoInterrupt()).ok()); }

  Status LightUntil(const std::string& text, const InterruptCheck& interrupt) {
    EXPECT_EQ(entities.Load(text), "");
    const Status status = ModernLightsOf(bsp, entities.table, entities.reporter, interrupt, lights);
    for (const auto& line : entities.reporter.lines) notes.push_back(line.text);
    return status;
  }

  // A square of the given side centred on centre, its normal turned from
  // up toward x by tilt radians.
  void AddTiltedSquare(const Vec3& centre, double side, double tilt, int32_t texture) {
    const Vec3 normal{std::sin(tilt), 0, std::cos(tilt)};
    const Vec3 u{std::cos(tilt), 0, -std::sin(tilt)};
    const Vec3 v{0, 1, 0};
    const double h = side / 2;
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<std::array<float, 3>> corners;
    for (const auto& sign : signs) {
      Vec3 c;
      Vec3AddScaled(centre, sign[0] * h, u, c);
      Vec3AddScaled(c, sign[1] * h, v, c);
      corners.push_back({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)});
    }
    AddFace(corners, normal, texture);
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
    EXPECT_NEAR(light.emitters[k].origin.z, 8, 1e-9) << "on the face";
    EXPECT_NEAR(light.emitters[k].share, expected[k].share, 1e-12);
  }
  EXPECT_NEAR(light.patches[0].planeDist, 8, 1e-9);
  // Each emitter keeps its piece: the first is 16..32 x 0..32, whose
  // farthest corner lies sqrt(8^2 + 16^2) from its centroid.
  const SurfaceEmitter& first = light.emitters[0];
  ASSERT_EQ(first.cornerCount, 4);
  for (int32_t c = 0; c < 4; ++c) {
    const Vec3& corner = light.corners[static_cast<size_t>(first.firstCorner + c)];
    EXPECT_TRUE((corner.x == 16 || corner.x == 32) && (corner.y == 0 || corner.y == 32) && corner.z == 8)
        << corner.x << " " << corner.y << " " << corner.z;
  }
  EXPECT_NEAR(first.nearDistance, kWholePieceRadii * std::sqrt(8.0 * 8 + 16 * 16), 1e-9);
  EXPECT_EQ(light.emitters[5].firstCorner, 20);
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
  // The first cell's centroid (16, 16) on the slope.
  EXPECT_NEAR(light.emitters[0].origin.x, 16, 1e-6);
  EXPECT_NEAR(light.emitters[0].origin.z, 16, 1e-6);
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
  EXPECT_EQ(wider.notes[1],
            "Surface lights are cut into cells 64 units wide, 16385 of them: cells of 32 would be up to 65537, more "
            "than 65536");

  // 16385 faces of 1 x 1 astride the world's axes (copies of one), each in
  // 4 cells however wide: the cap holds only with one emitter for each
  // face. Sixteen templates of the texture make no more emitters.
  GlowMap many({"glow"});
  many.AddFloor(-0.5f, -0.5f, 0.5f, 0.5f, 0, 0);
  for (int k = 1; k < 16385; ++k) many.bsp.faces[many.bsp.faceCount++] = many.bsp.faces[0];
  std::string templates = kWorld;
  for (int k = 0; k < 16; ++k) templates += Template("\"_surface\" \"GLOW\" \"style\" \"" + std::to_string(k) + "\"");
  many.Light(templates);
  ASSERT_EQ(many.lights.surfaces.size(), 1u);
  EXPECT_EQ(many.lights.surfaces[0].templates.size(), 16u);
  EXPECT_EQ(many.lights.surfaces[0].emitters.size(), 16385u);
  EXPECT_NEAR(SharesOf(many.lights.surfaces[0]), 16385.0 / 1024, 1e-9);
  EXPECT_NEAR(many.lights.surfaces[0].emitters[0].origin.x, 0, 1e-9);
  ASSERT_EQ(many.notes.size(), 2u);
  EXPECT_EQ(many.notes[1],
            "Surface lights are one emitter for each glowing face, 16385 of them: cells of 32 would be up to 65540, "
            "more than 65536");
}

TEST(SurfaceEmittersTest, OnlyTheTemplatesTextureGlowsAndEachTemplateIsOneLight) {
  GlowMap map({"glow", "other", "glow2"});
  map.AddFloor(0, 0, 32, 32, 0, 0);
  map.AddFloor(96, 0, 128, 32, 0, 1);
  map.AddFloor(192, 0, 224, 32, 0, 2);
  map.AddFloor(320, 0, 352, 32, 0, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\" \"light\" \"150\" \"style\" \"5\"") +
            Template("\"_surface\" \"missing\"") + Template("\"_surface\" \"glow\" \"light\" \"-5\"") +
            Template("\"_surface\" \"glow2\" \"_color\" \"0.5 0.5 0.5\" \"_dirt\" \"-1\"") +
            Template("\"_surface\" \"GLOW\" \"light\" \"70\""));
  ASSERT_EQ(map.lights.surfaces.size(), 2u) << "one for each texture";
  EXPECT_TRUE(map.lights.points.empty()) << "a template is no point light";
  const SurfaceLight& glow = map.lights.surfaces[0];
  ASSERT_EQ(glow.templates.size(), 2u);
  EXPECT_EQ(glow.templates[0].level, 150);
  EXPECT_EQ(glow.templates[0].style, 5);
  EXPECT_FALSE(glow.templates[0].dirtExempt);
  EXPECT_EQ(glow.templates[1].level, 70);
  EXPECT_EQ(glow.templates[1].style, 0);
  ASSERT_EQ(glow.patches.size(), 2u) << "the faces of glow, and not those of other or glow2";
  EXPECT_NEAR(glow.emitters[1].origin.x, 336, 1e-9);
  const SurfaceLight& keyed = map.lights.surfaces[1];
  ASSERT_EQ(keyed.templates.size(), 1u);
  for (const double part : keyed.templates[0].colour.part) EXPECT_EQ(part, 0.5);
  EXPECT_TRUE(keyed.templates[0].dirtExempt);
  ASSERT_EQ(keyed.emitters.size(), 1u);
  EXPECT_NEAR(keyed.emitters[0].origin.x, 208, 1e-9);
  const std::vector<std::string> notes = {
      "6 entities read",
      "Entity 3 (light) at (0 0 500): \"_surface\" \"glow\" with a light level of 0 or less gives no light",
      "Entity 2 (light) at (0 0 500): \"_surface\" \"missing\" names the texture of no face; no light",
  };
  EXPECT_EQ(map.notes, notes);
}

constexpr double kPi = 3.141592653589793;

// The view factor from a point h above a corner of an a x b rectangle, the
// receiver facing the rectangle in a plane parallel to it: the integral of
// h^2 / (pi r^4) over the rectangle, done over one side and then the other.
double CornerViewFactor(double a, double b, double h) {
  const double x = a / h, y = b / h;
  const double sx = std::sqrt(1 + x * x), sy = std::sqrt(1 + y * y);
  return (x / sx * std::atan(y / sx) + y / sy * std::atan(x / sy)) / (2 * kPi);
}

// The view factor from a point to the part of a floor rectangle in front of
// it, the receiver upright and facing along x: the rectangle spans 0..a in
// front of the receiver's plane, y0..y1 across, h below the point. The
// integral of x h / (pi r^4) over x leaves one over y.
double UprightViewFactor(double a, double y0, double y1, double h) {
  const double far = std::sqrt(h * h + a * a);
  auto along = [&](double y) { return std::atan(y / h) / h - std::atan(y / far) / far; };
  return h / (2 * kPi) * (along(y1) - along(y0));
}

// The values a light gives sample points whose face looks along normal,
// over an empty tree (-fast unless lines): 0 where it took no slot.
std::vector<double> ValuesAt(const SurfaceLight& light, const std::vector<Vec3>& points, const Vec3& normal,
                             float distanceScale = 1, int32_t takenSlots = 0, bool lines = false) {
  std::memset(&work, 0, sizeof work);
  work.planeNormal = normal;
  work.planeDist = Vec3Dot(points[0], normal) - 1;
  work.pointCount = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) work.samplePoints[i] = points[i];
  for (int32_t& style : work.slotStyles) style = 255;
  for (int32_t k = 0; k < takenSlots; ++k) work.slotStyles[k] = 10 + k;
  work.usedSlots = takenSlots;
  work.channelCount = kColourChannels;
  LightSettings settings;
  settings.fastScan = !lines;
  settings.distanceScale = distanceScale;
  TraceTree tree;
  EXPECT_TRUE(AddSurfaceLightToFace(light, tree, settings, NoInterrupt(), work).ok());
  std::vector<double> values(points.size(), 0);
  const int32_t slot = work.usedSlots > takenSlots ? takenSlots : -1;
  for (size_t i = 0; slot >= 0 && i < points.size(); ++i) values[i] = work.slotValues[slot][i];
  return values;
}

void Widen(SurfacePatch& patch, const Vec3& p) {
  patch.low = Vec3{std::min(patch.low.x, p.x), std::min(patch.low.y, p.y), std::min(patch.low.z, p.z)};
  patch.high = Vec3{std::max(patch.high.x, p.x), std::max(patch.high.y, p.y), std::max(patch.high.z, p.z)};
}

// A light of one emitter: a square piece of the given side around origin,
// facing along the axis normal.
SurfaceLight OneSquare(const Vec3& origin, const Vec3& normal, double side = 32, int32_t level = 1000) {
  SurfaceLight light{};
  light.templates.push_back(SurfaceKeys{level, 0, LightColour{}, false});
  const Vec3 u = std::fabs(normal.x) > 0.5 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 v = Vec3Cross(normal, u);
  const double half = side / 2;
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& sign : signs) {
    Vec3 corner;
    Vec3AddScaled(origin, sign[0] * half, u, corner);
    Vec3AddScaled(corner, sign[1] * half, v, corner);
    light.corners.push_back(corner);
  }
  const double radius = half * std::sqrt(2.0);
  light.emitters.push_back(SurfaceEmitter{origin, side * side / 1024, kWholePieceRadii * radius, 0, 4});
  const double share = side * side / 1024;
  light.patches.push_back(SurfacePatch{normal, Vec3Dot(origin, normal), origin, origin, origin, share,
                                       kWholePieceRadii * radius, 0, 1, false, 0, {0, 1}, kWholeFaces, 0, 0, 1, 1, 0});
  light.cellEmitters.push_back(0);
  for (const Vec3& corner : light.corners) Widen(light.patches[0], corner);
  light.low = light.patches[0].low;
  light.high = light.patches[0].high;
  EXPECT_TRUE(BuildSurfaceClusters(NoInterrupt(), light).ok());
  return light;
}

void AddSquare(SurfaceLight& light, const Vec3& origin) {
  const SurfaceLight other = OneSquare(origin, light.patches[0].normal);
  SurfaceEmitter emitter = other.emitters[0];
  emitter.firstCorner = static_cast<int32_t>(light.corners.size());
  light.corners.insert(light.corners.end(), other.corners.begin(), other.corners.end());
  light.emitters.push_back(emitter);
  // The face's centroid, share and the distance beyond which it is one
  // emitter, as the placement gives them.
  SurfacePatch& patch = light.patches[0];
  patch.emitterCount += 1;
  Vec3 weighted{0, 0, 0};
  patch.share = 0;
  for (const SurfaceEmitter& e : light.emitters) {
    patch.share += e.share;
    Vec3AddScaled(weighted, e.share, e.origin, weighted);
  }
  Vec3Scale(weighted, 1 / patch.share, patch.centroid);
  double radius = 0;
  for (const Vec3& corner : light.corners) radius = std::max(radius, Vec3Length(Vec3Subtract(corner, patch.centroid)));
  patch.farDistance = kWholePieceRadii * radius;
  for (const Vec3& corner : other.corners) Widen(light.patches[0], corner);
  light.low = light.patches[0].low;
  light.high = light.patches[0].high;
  EXPECT_TRUE(BuildSurfaceClusters(NoInterrupt(), light).ok());
}

const Vec3 kUp{0, 0, 1};
const Vec3 kDown{0, 0, -1};

TEST(SurfaceContributionTest, AFarEmitterGivesLTimesItsAreaTimesBothCosinesOverPiRSquared) {
  const double perUnit = 1000.0 * 1024 / kPi;
  // A whole cell facing down, 200 above the floor's point.
  const SurfaceLight down = OneSquare(Vec3{0, 0, 201}, kDown);
  EXPECT_NEAR(ValuesAt(down, {{0, 0, 1}}, kUp)[0], perUnit / (200.0 * 200), 1e-9);
  // 150 aside: r = 250, both cosines 200 / 250.
  EXPECT_NEAR(ValuesAt(down, {{150, 0, 1}}, kUp)[0], perUnit * 0.8 * 0.8 / (250.0 * 250), 1e-9);
  // -dist 2 doubles r.
  EXPECT_NEAR(ValuesAt(down, {{0, 0, 1}}, kUp, 2)[0], perUnit / (400.0 * 400), 1e-9);
  // A wall's cell, facing +x: the floor's point (150 0 1) lies 150 / 250
  // out from the wall and 200 / 250 below.
  const SurfaceLight wall = OneSquare(Vec3{0, 0, 201}, Vec3{1, 0, 0});
  EXPECT_NEAR(ValuesAt(wall, {{150, 0, 1}}, kUp)[0], perUnit * 0.6 * 0.8 / (250.0 * 250), 1e-9);
  EXPECT_EQ(ValuesAt(wall, {{-150, 0, 1}}, kUp)[0], 0) << "behind the emitter's face";
  // A quarter of a cell gives a quarter.
  const SurfaceLight piece = OneSquare(Vec3{0, 0, 201}, kDown, 16);
  EXPECT_NEAR(ValuesAt(piece, {{0, 0, 1}}, kUp)[0], perUnit / 4 / (200.0 * 200), 1e-9);
}

TEST(SurfaceContributionTest, NearItsPieceAnEmitterGivesThePiecesWholeViewFactor) {
  const SurfaceLight floor = OneSquare(Vec3{0, 0, 0}, kUp);
  // Over its centre and over a corner, facing it, at heights where a point
  // rule would give 1000 x 1024 / (pi h^2) and more than L.
  for (double h : {0.25, 1.0, 4.0, 16.0, 64.0}) {
    SCOPED_TRACE(h);
    const std::vector<double> values = ValuesAt(floor, {{0, 0, h}, {16, 16, h}}, kDown);
    EXPECT_NEAR(values[0], 1000 * 4 * CornerViewFactor(16, 16, h), 1e-9);
    EXPECT_NEAR(values[1], 1000 * CornerViewFactor(32, 32, h), 1e-9);
  }
  // An upright receiver at x = 4, facing -x, 4 above: only the part of the
  // piece in front of it, x from -16 to 4, counts.
  EXPECT_NEAR(ValuesAt(floor, {{4, 3, 4}}, Vec3{-1, 0, 0})[0], 1000 * UprightViewFactor(20, -19, 13, 4), 1e-9);
  // The floor's own points, facing as it does, get nothing and no slot.
  EXPECT_EQ(ValuesAt(floor, {{0, 0, 1}, {5, 0, 1}, {40, 3, 1}}, kUp), std::vector<double>(3, 0));
  EXPECT_EQ(work.usedSlots, 0);
  // -dist divides the whole piece's value by its square too, and nothing
  // holds the sum to 2 x L.
  EXPECT_NEAR(ValuesAt(floor, {{0, 0, 1}}, kDown, 0.5)[0], 4 * 1000 * 4 * CornerViewFactor(16, 16, 1), 1e-9);
}

TEST(SurfaceContributionTest, TheEmittersAreSummedThenColouredAndDarkenedByDirtUnlessExempt) {
  SurfaceLight pair = OneSquare(Vec3{0, 0, 201}, kDown);
  AddSquare(pair, Vec3{32, 0, 201});
  pair.templates[0].colour = LightColour{{0.5, 0.5, 0.5}};
  const double each = 1000.0 * 1024 / kPi / (200.0 * 200);
  const double aside = 1000.0 * 1024 / kPi * (200.0 * 200) / std::pow(200.0 * 200 + 32 * 32, 2);
  EXPECT_NEAR(ValuesAt(pair, {{0, 0, 1}}, kUp)[0], (each + aside) * 0.5, 1e-9);

  for (bool exempt : {false, true}) {
    pair.templates[0].dirtExempt = exempt;
    std::memset(&work, 0, sizeof work);
    work.planeNormal = kUp;
    work.pointCount = 1;
    work.samplePoints[0] = Vec3{0, 0, 1};
    work.dirtOn = true;
    work.openness[0] = 0.25;
    work.channelCount = kColourChannels;
    for (int32_t& style : work.slotStyles) style = 255;
    LightSettings settings;
    settings.fastScan = true;
    TraceTree tree;
    EXPECT_TRUE(AddSurfaceLightToFace(pair, tree, settings, NoInterrupt(), work).ok());
    EXPECT_NEAR(work.slotValues[0][0], (each + aside) * 0.5 * (exempt ? 1 : 0.25), 1e-9) << exempt;
  }

  // A second template of the texture, of its own style and level, adds
  // its own L times the same view factors in its own slot.
  pair.templates[0].dirtExempt = false;
  pair.templates.push_back(SurfaceKeys{300, 7, LightColour{}, false});
  ValuesAt(pair, {{0, 0, 1}}, kUp);
  ASSERT_EQ(work.usedSlots, 2);
  EXPECT_EQ(work.slotStyles[1], 7);
  EXPECT_NEAR(work.slotValues[0][0], (each + aside) * 0.5, 1e-9);
  EXPECT_NEAR(work.slotValues[1][0], (each + aside) * 0.3, 1e-9);
}

TEST(SurfaceContributionTest, OneSlotAndAtMostOneWarningForAllItsEmitters) {
  SurfaceLight many = OneSquare(Vec3{0, 0, 41}, kDown);
  for (int k = 1; k < 10; ++k) AddSquare(many, Vec3{k * 32.0, 0, 41});
  many.templates[0].style = 3;
  ValuesAt(many, {{0, 0, 1}}, kUp, 1, 4);
  EXPECT_EQ(work.counts.styleWarnings, 1);
  ValuesAt(many, {{0, 0, 1}}, kUp, 1, 3);
  EXPECT_EQ(work.counts.styleWarnings, 0);
  EXPECT_EQ(work.usedSlots, 4);
  EXPECT_EQ(work.slotStyles[3], 3);
  // Too weak to lift a point above 1 on its own: no slot.
  many.templates[0].colour = LightColour{{0.0001, 0.0001, 0.0001}};
  ValuesAt(many, {{0, 0, 1}}, kUp);
  EXPECT_EQ(work.usedSlots, 0);
  // Facing away from the face: no warning either.
  const SurfaceLight away = OneSquare(Vec3{0, 0, 41}, kUp);
  ValuesAt(away, {{0, 0, 1}}, kUp, 1, 4);
  EXPECT_EQ(work.counts.styleWarnings, 0);
}

// A glowing floor square of the given side around the origin, cut into its
// emitters as a map's would be, of level L.
SurfaceLight GlowingSquare(double side, int32_t level) {
  GlowMap map({"glow"});
  const float half = static_cast<float>(side / 2);
  map.AddFloor(-half, -half, half, half, 0, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  EXPECT_EQ(map.lights.surfaces.size(), 1u);
  SurfaceLight light = map.lights.surfaces.empty() ? SurfaceLight{} : map.lights.surfaces[0];
  if (!light.templates.empty()) light.templates[0].level = level;
  return light;
}

TEST(SurfaceContributionTest, TheSumFollowsTheViewFactorOfTheGlowingArea) {
  constexpr int32_t kLevel = 1000000;
  for (double side : {32.0, 128.0, 1024.0}) {
    const SurfaceLight light = GlowingSquare(side, kLevel);
    const double half = side / 2, gap = side / 4;
    for (double h : {1.0, 4.0, 16.0, 64.0, 256.0}) {
      // Over the centre, over a corner, and gap beyond the middle of an edge.
      const double expected[3] = {
          4 * CornerViewFactor(half, half, h),
          CornerViewFactor(side, side, h),
          2 * (CornerViewFactor(gap + side, half, h) - CornerViewFactor(gap, half, h)),
      };
      const std::vector<double> values = ValuesAt(light, {{0, 0, h}, {half, half, h}, {half + gap, 0, h}}, kDown);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "side " << side << " height " << h << " point " << k);
        EXPECT_NEAR(values[k] / kLevel, expected[k], expected[k] * (h < 4 ? 0.10 : 0.02));
      }
    }
  }
  // Seen from beyond 8 times its radius a face counts as one emitter, and
  // still follows the integral; between, its near points take its pieces.
  const SurfaceLight face = GlowingSquare(128, kLevel);
  for (double h : {600.0, 800.0, 4000.0}) {
    SCOPED_TRACE(h);
    const std::vector<double> values = ValuesAt(face, {{0, 0, h}, {300, 200, h}}, kDown);
    EXPECT_NEAR(values[0] / kLevel, 4 * CornerViewFactor(64, 64, h), 0.02 * 4 * CornerViewFactor(64, 64, h));
    const double aside = CornerViewFactor(364, 264, h) - CornerViewFactor(236, 264, h) -
                         CornerViewFactor(364, 136, h) + CornerViewFactor(236, 136, h);
    EXPECT_NEAR(values[1] / kLevel, aside, 0.02 * aside);
  }

  // A glowing plane all but filling the view gives L.
  const SurfaceLight huge = GlowingSquare(8192, 1000);
  EXPECT_NEAR(ValuesAt(huge, {{0, 0, 16}, {100, -300, 16}}, kDown)[0], 1000, 20);
}

// The same with every line followed: a point that would take too many
// clusters takes the near emitters and the directions.
std::vector<double> LinedValuesAt(const SurfaceLight& light, const std::vector<Vec3>& points, const Vec3& normal,
                                  float distanceScale = 1) {
  return ValuesAt(light, points, normal, distanceScale, 0, true);
}

TEST(SurfaceContributionTest, AFaceThatSeesMuchGlowTakesTheNearPiecesExactlyAndTheRestByDirections) {
  // Over these squares some point of the face would take more clusters
  // than kMostClusterTerms, so every point takes its near emitters exactly
  // and the rest by the directions (all of them: these points are not a
  // face's grid), each a 1 / 256 share: the far part is off by a few
  // directions at most.
  constexpr int32_t kLevel = 1000000;
  constexpr double kTolerance = 3.0 / kSurfaceDirections;
  for (double side : {1024.0, 8192.0}) {
    const SurfaceLight light = GlowingSquare(side, kLevel);
    for (double h : {1.0, 4.0, 16.0, 64.0, 256.0, 1000.0}) {
      const double half = side / 2;
      const double expected[2] = {4 * CornerViewFactor(half, half, h), CornerViewFactor(side, side, h)};
      const std::vector<double> values = LinedValuesAt(light, {{0, 0, h}, {half, half, h}}, kDown);
      // Each point costs the lines of its directions and of its few near
      // pieces, whatever the size of the square.
      EXPECT_LE(work.counts.contributionLineTests, 2 * (kSurfaceDirections + 48));
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "side " << side << " height " << h << " point " << k);
        EXPECT_NEAR(values[k] / kLevel, expected[k], kTolerance);
      }
    }
  }
  // An unbounded glowing plane gives L, at any height, the directions
  // counting every share that the near pieces leave.
  const SurfaceLight plane = GlowingSquare(8192, 1000);
  for (double h : {16.0, 64.0, 200.0}) {
    EXPECT_NEAR(LinedValuesAt(plane, {{0, 0, h}}, kDown)[0], 1000, 1000 * kTolerance) << h;
  }
  // -dist scales the far part as the near: by the square of its factor.
  EXPECT_NEAR(LinedValuesAt(plane, {{0, 0, 64}}, kDown, 2)[0], 250, 250 * kTolerance);
}

// The exact view factor of every glowing piece of the light, each in
// front of the receiver's plane and facing the point, nothing blocking.
double OpenedSum(const SurfaceLight& light, const Vec3& point, const Vec3& normal) {
  double sum = 0;
  for (const SurfacePatch& patch : light.patches) {
    if (!(Vec3Dot(point, patch.normal) - patch.planeDist > 0)) continue;
    for (int32_t k = 0; k < patch.emitterCount; ++k) {
      const SurfaceEmitter& e = light.emitters[static_cast<size_t>(patch.firstEmitter + k)];
      Vec3 kept;
      sum += PolygonViewFactor(point, normal, light.corners.data() + e.firstCorner, e.cornerCount, &kept);
    }
  }
  return sum;
}

TEST(SurfaceClustersTest, AFarClusterAgreesWithItsFacesOpened) {
  // Squares at three heights facing up, and squares turned a little apart:
  // wherever the root may be taken whole, its one emitter gives the exact
  // sum of its pieces within 2 % of what it gives a receiver facing it, as a
  // face's own pieces do; points behind a face, or too near, or
  // too far to the side for the spread, open it.
  struct Group {
    const char* name;
    double tilt;  // of every other square, the others turned as far the other way
    bool oneSide;  // instead, the squares of one half turned, the others flat
  } groups[] = {{"one facing, three heights", 0, false}, {"spread 0.05", 0.05, false}, {"spread 0.2", 0.2, false},
                {"one half turned 0.1", 0.1, true},       {"one half turned 0.4", 0.4, true}};
  for (const Group& group : groups) {
    SCOPED_TRACE(group.name);
    GlowMap map({"glow"});
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double tilt = group.oneSide ? (i < 2 ? group.tilt : 0) : (i + j) % 2 == 0 ? group.tilt : -group.tilt;
        map.AddTiltedSquare(Vec3{i * 40.0, j * 40.0, group.tilt == 0 ? 8.0 * ((i + 2 * j) % 3) : 0}, 32, tilt, 0);
      }
    }
    map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
    ASSERT_EQ(map.lights.surfaces.size(), 1u);
    const SurfaceLight& light = map.lights.surfaces[0];
    ASSERT_EQ(light.clusters.size(), 2 * light.emitters.size() - 1);
    const SurfaceCluster& root = light.clusters[0];
    EXPECT_NEAR(root.share, SharesOf(light), 1e-9);
    int taken = 0, opened = 0;
    for (double radii : {7.0, 8.0, 12.0, 40.0, 100.0, 200.0, 400.0}) {
      for (int a = 0; a < 24; ++a) {
        for (int b = 0; b < 6; ++b) {
          // Directions over the upper half, and receivers looking back at
          // the centroid or turned away by up to 60 degrees.
          const double azimuth = a * kPi / 12, elevation = (b + 0.5) * kPi / 12;
          const Vec3 away{std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                          std::sin(elevation)};
          Vec3 point;
          Vec3AddScaled(root.centroid, radii * root.radius, away, point);
          Vec3 normal{-away.x, -away.y, -away.z};
          normal.x += 0.5 * std::sin(a * 1.7) * (b % 3);
          Vec3Normalize(normal);
          if (!FarCluster(root, point)) {
            ++opened;
            continue;
          }
          ++taken;
          EXPECT_GE(radii, kFarClusterRadii);
          const double exact = OpenedSum(light, point, normal);
          // Measured against what the cluster gives a receiver facing it.
          const double facing = FarClusterViewFactor(root, point, Vec3{-away.x, -away.y, -away.z}, 1);
          const double error = std::fabs(FarClusterViewFactor(root, point, normal, 1) - exact) / facing;
          EXPECT_LT(error, 0.02) << radii << " radii, direction " << a << " " << b;
        }
      }
    }
    // Both kinds are met, or the comparison proves little.
    EXPECT_GT(taken, 50);
    EXPECT_GT(opened, 50);
  }
}

TEST(SurfaceClustersTest, EveryEmitterIsALeafOnceAndABranchHoldsItsChildren) {
  GlowMap map({"glow"});
  for (int i = 0; i < 37; ++i) map.AddTiltedSquare(Vec3{i * 50.0, (i % 5) * 30.0, (i % 3) * 20.0}, 16 + i, 0.1 * (i % 4), 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  ASSERT_EQ(map.lights.surfaces.size(), 1u);
  const SurfaceLight& light = map.lights.surfaces[0];
  std::vector<int> seen(light.emitters.size(), 0);
  for (const SurfaceCluster& c : light.clusters) {
    if (c.emitter >= 0) {
      seen[static_cast<size_t>(c.emitter)] += 1;
      continue;
    }
    for (int32_t child : c.children) {
      const SurfaceCluster& k = light.clusters[static_cast<size_t>(child)];
      EXPECT_TRUE(k.low.x >= c.low.x && k.low.y >= c.low.y && k.low.z >= c.low.z && k.high.x <= c.high.x &&
                  k.high.y <= c.high.y && k.high.z <= c.high.z);
      EXPECT_LE(std::acos(std::min(1.0, Vec3Dot(k.axis, c.axis))) + k.spread, c.spread + 1e-9);
    }
  }
  for (size_t p = 0; p < seen.size(); ++p) EXPECT_EQ(seen[p], 1) << p;
  // No corner of a cluster's pieces lies beyond its radius.
  std::vector<std::vector<int32_t>> held(light.clusters.size());
  for (size_t c = light.clusters.size(); c-- > 0;) {
    const SurfaceCluster& cluster = light.clusters[c];
    if (cluster.emitter >= 0) held[c].push_back(cluster.emitter);
    for (int32_t child : cluster.children) {
      if (child >= 0) held[c].insert(held[c].end(), held[static_cast<size_t>(child)].begin(), held[static_cast<size_t>(child)].end());
    }
    for (int32_t e : held[c]) {
      const SurfaceEmitter& emitter = light.emitters[static_cast<size_t>(e)];
      for (int32_t k = 0; k < emitter.cornerCount; ++k) {
        const Vec3& corner = light.corners[static_cast<size_t>(emitter.firstCorner + k)];
        EXPECT_LE(Vec3Length(Vec3Subtract(corner, cluster.centroid)), cluster.radius + 1e-9) << c;
      }
    }
  }
  EXPECT_EQ(held[0].size(), light.emitters.size());
}

TEST(SurfaceClustersTest, ThePlacementAnswersCtrlC) {
  // Enough faces for every stage of the placement to look: a raised
  // interrupt ends it, and the same map places in full without one.
  TestInterrupt interrupt;
  interrupt.Raise();
  for (bool raised : {true, false}) {
    GlowMap map({"glow"});
    for (int i = 0; i < 3000; ++i) map.AddFloor(i * 40.0f, 0, i * 40.0f + 32, 32, 0, 0);
    const Status s =
        map.LightUntil(std::string(kWorld) + Template("\"_surface\" \"glow\""), raised ? interrupt : NoInterrupt());
    EXPECT_EQ(s.interrupted(), raised);
    if (!raised) {
      ASSERT_EQ(map.lights.surfaces.size(), 1u);
      EXPECT_EQ(map.lights.surfaces[0].clusters.size(), 2 * map.lights.surfaces[0].emitters.size() - 1);
    }
  }
  // Each stage looks by itself: faces cut, and the tree built, from a light
  // whose placement is done.
  GlowMap map({"glow"});
  for (int i = 0; i < 3000; ++i) map.AddFloor(i * 40.0f, 0, i * 40.0f + 32, 32, 0, 0);
  map.Light(std::string(kWorld) + Template("\"_surface\" \"glow\""));
  ASSERT_EQ(map.lights.surfaces.size(), 1u);
  SurfaceLight light = map.lights.surfaces[0];
  EXPECT_TRUE(BuildSurfaceClusters(interrupt, light).interrupted());
}

}  // namespace
