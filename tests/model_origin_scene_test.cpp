// Brush models built around the origin and placed by their entity's
// "origin", as rotating entities are: under -modern their faces are lit
// where the entity stands, directly, by the bounced light and under dirt,
// as the same faces built in place are; the classic model lights them where
// the file stores them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lit_scene.h"

namespace {

// A room over a floor whose top is z = -128, lit from beside and above the
// place where a cube of side 32 stands 16 above the floor.
std::string RoomWith(const std::string& worldKeys, const std::string& model) {
  return "world -256 -256 -256 256 256 256 " + worldKeys +
         "\n"
         "box -256 -256 -256 256 256 -128\n"
         "light 160 0 -40 250\n" +
         model;
}

// The cube as a rotating entity stores it, around the origin, and placed
// at (96 0 -96); the same cube built there.
const char kPlaced[] = "brush func_rotating origin \"96 0 -96\"\nbox -16 -16 -16 16 16 16\nend\n";
const char kInPlace[] = "brush func_rotating\nbox 80 -16 -112 112 16 -80\nend\n";
const char kAtOrigin[] = "brush func_rotating\nbox -16 -16 -16 16 16 16\nend\n";

// The faces of model *1, or of the world.
std::vector<int32_t> FacesOf(const BspData& map, int32_t model) {
  std::vector<int32_t> faces;
  for (int32_t f = 0; f < map.models[model].numFaces; ++f) faces.push_back(map.models[model].firstFace + f);
  return faces;
}

// The largest difference between a byte of one map's light maps of the
// model's faces and the same byte of the other's; 256 where a face has light
// data or a style in one map and not in the other.
int LargestDifference(const LitScene& a, const LitScene& b, int32_t model) {
  const std::vector<int32_t> faces = FacesOf(a.map, model);
  if (faces != FacesOf(b.map, model)) return 256;
  int largest = 0;
  for (const int32_t f : faces) {
    const BspFace& fa = a.map.faces[f];
    const BspFace& fb = b.map.faces[f];
    if (!std::equal(fa.styles, fa.styles + MAX_STYLE_SLOTS, fb.styles)) return 256;
    if ((fa.lightOffset < 0) != (fb.lightOffset < 0)) return 256;
    if (fa.lightOffset < 0) continue;
    const LightGrid grid = LightGridOf(a.map, f);
    const int32_t maps = static_cast<int32_t>(std::count_if(fa.styles, fa.styles + MAX_STYLE_SLOTS,
                                                            [](uint8_t style) { return style != 255; }));
    const int32_t bytes = maps * grid.size[0] * grid.size[1];
    for (int32_t i = 0; i < bytes; ++i) {
      const int difference = a.map.lightData()[fa.lightOffset + i] - b.map.lightData()[fb.lightOffset + i];
      largest = std::max(largest, std::abs(difference));
    }
  }
  return largest;
}

// The brightest byte of the model's light maps: the comparisons mean
// something only where the light is neither dark nor cut at 255.
int Brightest(const LitScene& lit, int32_t model) {
  int brightest = 0;
  for (const int32_t f : FacesOf(lit.map, model)) {
    const BspFace& face = lit.map.faces[f];
    if (face.lightOffset < 0) continue;
    const LightGrid grid = LightGridOf(lit.map, f);
    for (int32_t i = 0; i < grid.size[0] * grid.size[1]; ++i) {
      brightest = std::max<int>(brightest, lit.map.lightData()[face.lightOffset + i]);
    }
  }
  return brightest;
}

struct PlacedCase {
  const char* worldKeys;
  std::vector<std::string> options;
};

TEST(ModelOriginTest, APlacedModelIsLitAsTheSameFacesBuiltInPlace) {
  const PlacedCase cases[] = {
      {"", {"-modern"}},
      {"", {"-modern", "-extra"}},
      // Dirt darkens the cube's underside 16 above the floor, not 112 above it
      // as stored; the bounced light finds the cube where it stands, and the
      // floor beneath it is shaded from the light the room reflects.
      {"_dirt 1", {"-modern"}},
      {"_bounce 2", {"-modern"}},
      {"_bounce 1 _dirt 1", {"-modern", "-extra"}},
  };
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(std::string(c.worldKeys) + " " + c.options.back());
    LitScene placed(RoomWith(c.worldKeys, kPlaced), c.options);
    LitScene inPlace(RoomWith(c.worldKeys, kInPlace), c.options);
    LitScene stored(RoomWith(c.worldKeys, kAtOrigin), c.options);
    ASSERT_EQ(placed.map.modelCount, 2);
    EXPECT_GT(Brightest(inPlace, 1), 100);
    EXPECT_LT(Brightest(inPlace, 1), 250);
    EXPECT_LE(LargestDifference(placed, inPlace, 1), 1);
    EXPECT_LE(LargestDifference(placed, inPlace, 0), 1);
    // Where the file stores it the cube would be lit otherwise.
    EXPECT_GT(LargestDifference(stored, inPlace, 1), 20);
  }
}

TEST(ModelOriginTest, TheClassicModelLightsTheModelWhereTheFileStoresIt) {
  LitScene placed(RoomWith("", kPlaced), {});
  LitScene stored(RoomWith("", kAtOrigin), {});
  EXPECT_EQ(std::string(placed.map.lightData(), placed.map.lightData() + placed.map.lightDataSize()),
            std::string(stored.map.lightData(), stored.map.lightData() + stored.map.lightDataSize()));
  EXPECT_GT(Brightest(placed, 1), 50);
  // It reads the key itself (where a spotlight aimed at the entity points),
  // so its note on the keys it ignores does not name it.
  EXPECT_EQ(LogOf(placed).find("only -modern reads"), std::string::npos) << LogOf(placed);
}

}  // namespace
