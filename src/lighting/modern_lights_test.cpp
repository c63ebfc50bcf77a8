/*
 * Feeds short entity texts to ModernLightsOf and checks the LightSet and the notes that come back.
 * A ModernMap loads the text and does one reading in its constructor; tests whose brush models
 * need face ranges set these afterwards and read again into a fresh LightSet. Point lights are
 * judged by effect: ChannelsAt sends one light through AddPointLightToFace onto a single floor
 * sample, and the sum is compared with the falloff formula worked out by hand. The work buffer is
 * shared by these measurements and cleared at the start of each, so nothing in it outlasts the
 * next call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "entity_test_support.h"
#include "lighting/light_set.h"
#include "lighting/modern_lights.h"
#include "lighting/point_light.h"
#include "lighting/trace_tree.h"
#include "test_interrupt.h"

namespace {

// Too big for the stack.
FaceLightWork work;

// The cosine at the floor for light that arrives 45 degrees off the vertical, about 0.7071.
const double kCos45 = std::sqrt(0.5);
// The softened cosine, half constant and half true: 0.5 + 0.5 x 0.7071, about 0.8536. Light from
// straight above gives 1 in both forms, so only points off to the side tell the two apart.
const double kSoftened45 = 0.5 + 0.5 * kCos45;
const double kDiagonal = std::sqrt(2.0) * 100;  // from (0 0 101) to (100 0 1)

// The modern lights of an entity text whose first entity is the world.
struct ModernMap {
  EntityFixture entities;
  LightSet lights;
  RecordingReporter reporter;

  // The counts go in before the reading because they decide which "*N" models and which faces
  // exist. The face ranges of the models are not set here, so a test that needs them must fill
  // them in and read again. The checks are EXPECT, since a fatal ASSERT cannot be used in a
  // constructor: a failed load marks the test as failed but the body still runs.
  explicit ModernMap(const std::string& text, int32_t modelCount = 1, int32_t faceCount = 0) {
    entities.bsp->modelCount = modelCount;
    entities.bsp->faceCount = faceCount;
    EXPECT_EQ(entities.Load(text), "");
    EXPECT_TRUE(ModernLightsOf(*entities.bsp, entities.table, reporter, NoInterrupt(), lights).ok());
  }

  // Takes the text of every recorded line whatever its kind, so a warning also breaks a test that
  // expects no notes.
  std::vector<std::string> Notes() const {
    std::vector<std::string> notes;
    for (const auto& line : reporter.lines) notes.push_back(line.text);
    return notes;
  }
};

// The one note the map's lights gave, a note line (no warning); none for
// an empty note.
void ExpectTheNote(const ModernMap& map, const char* note) {
  const std::vector<std::string> notes = map.Notes();
  if (note[0] == 0) {
    EXPECT_TRUE(notes.empty()) << (notes.empty() ? "" : notes[0]);
    return;
  }
  // Guards the two [0] accesses below. A fatal failure here leaves only this helper, and the
  // calling test goes on with its next check.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], note);
  EXPECT_EQ(map.reporter.lines[0].kind, Reporter::LineKind::kNote);
}

// The value one light adds to each channel of the sample point p on the
// floor z = 0, with -fast over an empty tree; 0 when it adds nothing.
std::array<double, kColourChannels> ChannelsAt(const PointLight& light, const Vec3& p, float scale = 1) {
  // The buffer still holds the sums of the light measured before, and adding to them would give
  // the total of both. Clearing also sets usedSlots to 0, which the copy loop below relies on to
  // recognise a light that adds nothing.
  std::memset(&work, 0, sizeof work);
  work.planeNormal = Vec3{0, 0, 1};
  work.pointCount = 1;
  // Set to full colour whatever channelCount the map's LightSet has, so a white light can be read
  // in three channels as well.
  work.channelCount = kColourChannels;
  work.samplePoints[0] = p;
  // Must follow the memset, which leaves the styles at 0.
  for (int32_t& style : work.slotStyles) style = 255;
  LightSettings settings;
  settings.fastScan = true;
  settings.distanceScale = scale;
  // An empty tree has nothing in it to block the light, so the result depends on falloff, angle
  // and cone alone.
  TraceTree tree;
  AddPointLightToFace(light, tree, settings, ReferenceSwitches{}, work);
  std::array<double, kColourChannels> channels{};
  // A light that reaches the point takes one slot. If it is out of range, outside its cone or
  // turned away, no slot is used, the loop ends at once and the channels stay 0. Column 0 is the
  // one sample point.
  for (int32_t c = 0; c < kColourChannels && work.usedSlots == 1; ++c) channels[c] = ChannelRow(work, 0, c)[0];
  return channels;
}

// Its grey: the largest channel.
double ValueAt(const PointLight& light, const Vec3& p, float scale = 1) {
  // The largest channel stands for the grey, so a pure red light of value 200 still counts as 200
  // and not as a third of it.
  const std::array<double, kColourChannels> channels = ChannelsAt(light, p, scale);
  return *std::max_element(channels.begin(), channels.end());
}

struct RuleCase {
  const char* what;
  const char* keys;  // of a light of level 300 at (0 0 101)
  Vec3 point;
  float scale;
  // The grey at the point, written as the formula rather than as a rounded figure, so that the
  // tight tolerance can be used.
  double expected;
};

// The basic case is level 300 at height 101 over a floor point at height 1: distance 100, cosine
// 1, so the linear falloff gives 300 - 100 = 200. Values that differ from 200 show what a key did;
// a key that is ignored must leave exactly 200. Keys that act on the angle are measured at the
// point aside, because straight below the cosine is 1 with or without them.
TEST(ModernLightsTest, EachKeyOfAPointLightGivesItsValue) {
  const Vec3 below{0, 0, 1};
  const Vec3 aside{100, 0, 1};  // 45 degrees off the vertical, at kDiagonal
  // Half of the 60 degrees of "_softangle". Cones are given by their full width, so the inner edge
  // lies at 30 degrees and the outer edge of "angle" 120 at 60, whose cosine is the 0.5 in the
  // soft case.
  const double cos30 = std::cos(30 * 3.141592653589793 / 180);
  // The linear value aside: (300 - 141.42) x 0.8536, about 135.36. A cone 120 wide reaches 60
  // degrees from its axis, so the point at 45 degrees gets this value undiminished.
  const double spot120At45 = (300 - kDiagonal) * kSoftened45;
  // Some traces. "wait" multiplies with the distance scale: level 500, scale 2 and wait 2 give 500
  // - 100 x 2 x 2 = 100. Wait 4 turns distance 100 into 400, beyond level 399, so nothing arrives.
  // The soft cone gives (0.7071 - 0.5) / (0.8660 - 0.5), about 0.566 of 135.36, so about 76.6.
  // Fractions of a delay are cut toward zero, which makes -0.5 a delay of 0 and not a negative
  // one.
  const RuleCase cases[] = {
      {"no key: linear", "", below, 1, 200},
      {"delay 0 wins over angle 1", "\"angle\" \"1\" \"delay\" \"0\"", below, 1, 200},
      {"delay 1: inverse distance", "\"delay\" \"1\"", below, 1, 300.0 * 80 / 100},
      {"delay 2: inverse square", "\"delay\" \"2\"", below, 1, 300.0 * 8192 / 10000},
      {"delay 3: no falloff", "\"delay\" \"3\"", below, 1, 300},
      {"delay 3.9 is cut to 3", "\"delay\" \"3.9\"", below, 1, 300},
      {"delay -0.5 is cut to 0", "\"angle\" \"1\" \"delay\" \"-0.5\"", below, 1, 200},
      {"delay 4: the broad inverse square", "\"angle\" \"1\" \"delay\" \"4\"", below, 1, 300.0 * 8192 / 18192},
      {"delay -1: the broad inverse square", "\"angle\" \"3\" \"delay\" \"-1\"", below, 1, 300.0 * 8192 / 18192},
      {"delay 3 softens the cosine", "\"delay\" \"3\"", aside, 1, 300 * kSoftened45},
      {"delay 3 with angle 2: the plain cosine", "\"delay\" \"3\" \"angle\" \"2\"", aside, 1, 300 * kCos45},
      {"wait 2 doubles the distance", "\"wait\" \"2\"", below, 1, 100},
      {"wait after -dist", "\"wait\" \"2\" \"light\" \"500\"", below, 2, 100},
      {"wait 0 is ignored", "\"wait\" \"0\"", below, 1, 200},
      {"negative wait is ignored", "\"wait\" \"-3\"", below, 1, 200},
      {"wait beyond a float is ignored", "\"wait\" \"1e39\"", below, 1, 200},
      {"wait of a delay 1 light", "\"wait\" \"2\" \"delay\" \"1\"", below, 1, 300.0 * 80 / 200},
      {"wait moves the range test", "\"wait\" \"4\" \"light\" \"399\"", below, 1, 0},
      {"mangle down: a spotlight", "\"mangle\" \"0 -90 0\"", below, 1, 200},
      {"mangle down: 45 degrees lies outside 20", "\"mangle\" \"0 -90 0\"", aside, 1, 0},
      {"mangle with angle 120", "\"mangle\" \"0 -90 0\" \"angle\" \"120\"", aside, 1, spot120At45},
      {"mangle up leaves the floor dark", "\"mangle\" \"0 90 0\"", below, 1, 0},
      {"mangle yaw 0 pitch -45 aims at the point aside", "\"mangle\" \"0 -45 0\"", aside, 1, spot120At45},
      {"mangle yaw 180 pitch -45 aims away", "\"mangle\" \"180 -45 0\"", aside, 1, 0},
      {"mangle spotlight with delay 3", "\"mangle\" \"0 -90 0\" \"delay\" \"3\"", below, 1, 300},
      {"soft angle: the share toward the edge", "\"mangle\" \"0 -90 0\" \"angle\" \"120\" \"_softangle\" \"60\"",
       aside, 1, spot120At45 * ((kCos45 - 0.5) / (cos30 - 0.5))},
      {"soft angle: full value inside", "\"mangle\" \"0 -90 0\" \"angle\" \"120\" \"_softangle\" \"60\"", below, 1,
       200 * 1.0},
      {"soft angle as wide as the cone is ignored", "\"mangle\" \"0 -90 0\" \"angle\" \"120\" \"_softangle\" \"120\"",
       aside, 1, spot120At45},
      {"soft angle without a spotlight is ignored", "\"_softangle\" \"60\"", aside, 1, (300 - kDiagonal) * kSoftened45},
      {"colour: the grey of red is its red", "\"_color\" \"255 0 0\"", below, 1, 200},
      {"colour in fractions", "\"_color\" \"0.5 0.5 0.5\"", below, 1, 100},
      {"colour: the largest part", "\"_color\" \"0 0.25 0.75\"", below, 1, 150},
      {"colour above 255 is held to 1", "\"_color\" \"510 510 510\"", below, 1, 200},
      {"colour below 0 is held to 0", "\"_color\" \"-5 0 0\"", below, 1, 0},
      {"colour of an unheld light", "\"delay\" \"2\" \"origin\" \"0 0 3\" \"_color\" \"0.5 0.5 0.5\"", below, 1,
       300.0 * 8192 / 4 * 0.5},
      {"other keys change nothing", "\"_bounce\" \"3\" \"_dirt\" \"1\" \"spawnflags\" \"2\"", below, 1, 200},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's keys come after the fixed origin, so a case may give "origin" again; the later
    // value counts. The unheld coloured light uses this to sit at height 3, at distance 2 from the
    // point.
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\" \"origin\" \"0 0 101\" ") +
                  c.keys + " }");
    ASSERT_EQ(map.lights.points.size(), 1u);
    // The tolerance grows with the expected value, since the results run from 0 to 307200; the
    // added 1 keeps it above zero where darkness is expected.
    EXPECT_NEAR(ValueAt(map.lights.points[0], c.point, c.scale), c.expected, 1e-9 * (1 + c.expected));
    // Values that are well formed but have no use, such as a wait of 0 or a soft angle without a
    // spotlight, are dropped silently. Notes for bad values are tested separately.
    EXPECT_TRUE(map.Notes().empty());
  }
}

// Each channel gets the value times its part of the colour: parts of 255 or
// fractions, each held to 0..1, and white without the key.
TEST(ModernLightsTest, EachChannelGetsItsPartOfTheColour) {
  // One scale holds for the whole key, not for each part. "1.00 0.93 0.70" has no part above 1 and
  // is read as fractions. In "-5 300 2" the 300 makes it parts of 255, so the 2 becomes 2/255 and
  // blue gets about 1.57, while -5 is held to 0 and 300 to full.
  struct ColourCase {
    const char* keys;
    std::array<double, kColourChannels> expected;  // below a light of level 300 at 100: 200
  } cases[] = {
      {"", {200, 200, 200}},
      {"\"_color\" \"255 0 0\"", {200, 0, 0}},
      {"\"_color\" \"255 128 0\"", {200, 200 * (128 / 255.0), 0}},
      {"\"_color\" \"1.00 0.93 0.70\"", {200, 200 * 0.93, 200 * 0.70}},
      {"\"_color\" \"-5 300 2\"", {0, 200, 200 * (2 / 255.0)}},
      {"\"_color\" \"0 0 0\"", {0, 0, 0}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\" \"origin\" \"0 0 101\" ") +
                  c.keys + " }");
    ASSERT_EQ(map.lights.points.size(), 1u);
    const std::array<double, kColourChannels> channels = ChannelsAt(map.lights.points[0], Vec3{0, 0, 1});
    for (int32_t k = 0; k < kColourChannels; ++k) EXPECT_NEAR(channels[k], c.expected[k], 1e-9) << k;
    // A set without any "_color" needs only one channel. The key alone brings in colour, even when
    // it is black, as the "0 0 0" case shows.
    EXPECT_EQ(map.lights.channelCount, c.keys[0] == 0 ? 1 : kColourChannels);
  }
}

// The mangle points up in both maps, so the floor point tells which key was followed: 300 - 100 =
// 200 means the target below, 0 means the mangle.
TEST(ModernLightsTest, ATargetWinsOverMangleAndAnUnmatchedTargetDoesNot) {
  // The target lies straight below; the mangle points away from the floor.
  ModernMap matched(
      "{ \"classname\" \"worldspawn\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 101\" \"mangle\" \"0 90 0\" \"target\" \"t\" }\n"
      "{ \"classname\" \"info_null\" \"origin\" \"0 0 0\" \"targetname\" \"t\" }");
  ASSERT_EQ(matched.lights.points.size(), 1u);
  EXPECT_NEAR(ValueAt(matched.lights.points[0], Vec3{0, 0, 1}), 200, 1e-9);

  ModernMap unmatched(
      "{ \"classname\" \"worldspawn\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 101\" \"mangle\" \"0 90 0\" \"target\" \"nobody\" }");
  ASSERT_EQ(unmatched.lights.points.size(), 1u);
  // Shows that the darkness below comes from a spotlight aimed upward, so the mangle was taken up
  // once no entity matched the target.
  EXPECT_TRUE(unmatched.lights.points[0].spotlight);
  EXPECT_EQ(ValueAt(unmatched.lights.points[0], Vec3{0, 0, 1}), 0);
}

// Five entities go in and two point lights must come out. The distinct levels 77 and 55 tell which
// ones they are, and that they keep the order of the text. The second worldspawn is treated like
// any other entity with a "light" key.
TEST(ModernLightsTest, SunsSurfacesAndTheWorldAreNoPointLights) {
  ModernMap map(
      "{ \"classname\" \"worldspawn\" \"light\" \"40\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_sun\" \"1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_surface\" \"lava1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_sun\" \"0.9\" \"light\" \"77\" }\n"
      "{ \"classname\" \"worldspawn\" \"origin\" \"0 0 100\" \"light\" \"55\" }\n");
  // A _sun that cuts to 0 leaves a point light, and only the first worldspawn
  // is the world.
  ASSERT_EQ(map.lights.points.size(), 2u);
  EXPECT_EQ(map.lights.points[0].level, 77);
  EXPECT_EQ(map.lights.points[1].level, 55);
  ASSERT_EQ(map.lights.suns.size(), 1u);
  // The sun entity has no "light" key, so it takes the same default level of 300 as a point light.
  EXPECT_EQ(map.lights.suns[0].brightness, 300);
  // Without a penumbra the sun is a single direction instead of a disc of several.
  ASSERT_EQ(map.lights.suns[0].towardSun.size(), 1u);
  EXPECT_NEAR(map.lights.suns[0].towardSun[0].z, 1, 1e-12);  // without target or mangle it shines straight down
  // Half of the first worldspawn's "light" of 40; the 55 of the second has no part in it.
  EXPECT_EQ(map.lights.worldMinimum, 20);
}

// Delays beyond 0..3 give (L x 8192) / (r x r + 8192) x cos'; the inverse
// falloffs are not held to 2 x L, with distances below 1 counted as 1; the
// linear and constant ones keep their hold.
TEST(ModernLightsTest, TheBroadInverseSquareAndTheUnheldInverseFalloffs) {
  // Most cases place the light straight above the point, so the cosine is 1 and only the distance
  // counts. At r = 90 delay 5 gives 1800 x 8192 / (8100 + 8192), about 905. The unheld cases lie
  // far above twice the level: delay 2 at distance 16 gives 50 x 8192 / 256 = 1600 where a hold
  // would stop at 100.
  struct FalloffCase {
    const char* what;
    const char* keys;  // of a light above the sample point (0 0 1)
    double expected;
  } cases[] = {
      // On the point the direction is none, the plain cosine 0, and the
      // distance, as every light's, counts as 1.
      {"delay 5 at r = 0", "\"origin\" \"0 0 1\" \"light\" \"1800\" \"delay\" \"5\"", (1800.0 * 8192) / 8193 * 0.5},
      {"delay 5 at r = 90", "\"origin\" \"0 0 91\" \"light\" \"1800\" \"delay\" \"5\"",
       (1800.0 * 8192) / (90.0 * 90 + 8192) * 1},
      {"delay 5 at r = 456", "\"origin\" \"0 0 457\" \"light\" \"1800\" \"delay\" \"5\"",
       (1800.0 * 8192) / (456.0 * 456 + 8192)},
      {"delay 5 with wait 2 at r = 2 x 45", "\"origin\" \"0 0 46\" \"light\" \"1800\" \"delay\" \"5\" \"wait\" \"2\"",
       (1800.0 * 8192) / (90.0 * 90 + 8192)},
      {"delay 5 is not range tested", "\"origin\" \"0 0 3001\" \"light\" \"10000\" \"delay\" \"5\"",
       (10000.0 * 8192) / (3000.0 * 3000 + 8192)},
      {"delay 2 above 2 x L", "\"origin\" \"0 0 17\" \"light\" \"50\" \"delay\" \"2\"", 50.0 * 8192 / 256},
      {"delay 2 nearer than 1 counts as 1", "\"origin\" \"0 0 1.25\" \"light\" \"50\" \"delay\" \"2\"",
       50.0 * 8192},
      {"delay 1 above 2 x L", "\"origin\" \"0 0 5\" \"light\" \"50\" \"delay\" \"1\"", 50.0 * 80 / 4},
      {"angle 1 chooses the unheld inverse square", "\"origin\" \"0 0 17\" \"light\" \"50\" \"angle\" \"1\"",
       50.0 * 8192 / 256},
      {"delay 3 keeps its hold", "\"origin\" \"0 0 17\" \"light\" \"50\" \"delay\" \"3\" \"angle\" \"2\"", 50},
  };
  for (const FalloffCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Unlike the tests above, the origin is part of the case's keys, since the height sets the
    // distance: it is the light's z minus the sample's 1.
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\" ") + c.keys + " }");
    ASSERT_EQ(map.lights.points.size(), 1u);
    // These lights have no colour, so the three channels are equal and the first one is enough.
    EXPECT_NEAR(ChannelsAt(map.lights.points[0], Vec3{0, 0, 1})[0], c.expected, 1e-9 * (1 + c.expected));
  }
}

// The minimum is a whole number, so the tests compare it exactly.
struct MinimumCase {
  const char* world;
  int32_t expected;
};

// The order of the steps matters at the upper end: 300 is held to 255 first and then halved to
// 127, not halved to 150. 175 gives 87, the half being cut as well. When both keys are present
// "_minlight" wins even if it is the smaller one, and "light" is used only if "_minlight" is
// absent or malformed.
TEST(ModernLightsTest, TheWorldsMinimumLight) {
  const MinimumCase cases[] = {
      // Half the level, held to 0..255 and cut toward zero first.
      {"", 0},
      {"\"_minlight\" \"1\"", 0},
      {"\"_minlight\" \"12.7\"", 6},
      {"\"_minlight\" \"175\"", 87},
      {"\"_minlight\" \"300\"", 127},
      {"\"_minlight\" \"-4\"", 0},
      {"\"light\" \"25\"", 12},
      {"\"light\" \"400\"", 127},
      {"\"light\" \"-3\"", 0},
      {"\"lightning\" \"25\"", 12},  // every key beginning with "light" is the classic level
      {"\"_minlight\" \"10\" \"light\" \"50\"", 5},
      {"\"_minlight\" \"1e999\" \"light\" \"50\"", 25},  // a malformed _minlight is no key
  };
  for (const MinimumCase& c : cases) {
    SCOPED_TRACE(c.world);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" ") + c.world + " }");
    EXPECT_EQ(map.lights.worldMinimum, c.expected);
    // The world's own "light" key sets the minimum and must not also create a light at the world's
    // origin.
    EXPECT_TRUE(map.lights.points.empty());
  }
  // Only a worldspawn sets the world's minimum. Another entity's "_minlight" leaves it at 0, even
  // when that entity comes first in the text.
  ModernMap noWorld("{ \"classname\" \"info_null\" \"_minlight\" \"30\" }");
  EXPECT_EQ(noWorld.lights.worldMinimum, 0);
}

// A model's minimum raises its faces and never lowers them: "*2" asks for 50 and "*02" for 20, and
// faces 4 and 5 end at 25, half of 50. The names that must not match any brush model carry 90, so
// if one of them were accepted a 45 would appear among the results.
TEST(ModernLightsTest, BrushModelsRaiseTheMinimumOfTheirFaces) {
  const std::string world = "{ \"classname\" \"worldspawn\" \"_minlight\" \"10\" }\n";
  ModernMap map(world +
                    "{ \"classname\" \"func_wall\" \"model\" \"*1\" \"_minlight\" \"30\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*2\" \"_minlight\" \"50\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*02\" \"_minlight\" \"20\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*3\" \"_minlight\" \"90\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*1a\" \"_minlight\" \"90\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*0\" \"_minlight\" \"90\" }\n"
                    "{ \"classname\" \"func_wall\" \"model\" \"*\" \"_minlight\" \"90\" }\n",
                3, 8);
  // models[1] holds faces 2-4 and models[2] faces 4-5; model 3 does not exist.
  map.entities.bsp->models[1].firstFace = 2;
  map.entities.bsp->models[1].numFaces = 3;
  map.entities.bsp->models[2].firstFace = 4;
  map.entities.bsp->models[2].numFaces = 2;
  // A second, empty set is needed because the constructor filled map.lights before the models had
  // their face ranges.
  LightSet lights;
  ASSERT_TRUE(ModernLightsOf(*map.entities.bsp, map.entities.table, map.reporter, NoInterrupt(), lights).ok());
  // Faces 0, 1, 6 and 7 belong to no brush model and keep the world's 10 / 2 = 5. Faces 2 and 3
  // get 30 / 2 = 15. Face 4 lies in both models and takes the larger minimum, 25.
  const int32_t expected[] = {5, 5, 15, 15, 25, 25, 5, 5};
  for (int32_t f = 0; f < 8; ++f) EXPECT_EQ(lights.MinimumOf(f), expected[f]) << "face " << f;
}

// The models overlap in face 4 on purpose: its offset shows which of two placed models has the
// last word over a face.
struct OriginCase {
  const char* entities;  // after the world; model *1 holds faces 2-4, *2 faces 4-5
  const char* note;
  Vec3 model1;  // the offset of face 2
  Vec3 shared;  // of face 4
  Vec3 model2;  // of face 5
};

// The map's lights again, its model *1 holding faces 2-4 and *2 faces 4-5,
// with only the notes of this reading.
LightSet WithTwoModels(ModernMap& map) {
  map.entities.bsp->models[1].firstFace = 2;
  map.entities.bsp->models[1].numFaces = 3;
  map.entities.bsp->models[2].firstFace = 4;
  map.entities.bsp->models[2].numFaces = 2;
  // The constructor's reading has already recorded the same notes. Without this the one expected
  // note would be found twice.
  map.reporter.lines.clear();
  LightSet lights;
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(ModernLightsOf(*map.entities.bsp, map.entities.table, map.reporter, NoInterrupt(), lights).ok());
  return lights;
}

// In the first case only "*1" is placed, so the shared face 4 moves with it and face 5 stays. In
// the second both are placed: "*2" takes the 0 0 8 of its last entity, and face 4 follows it
// instead of the 8 0 0 of "*1". A bad origin leaves the model unmoved and gives one note, in which
// a coordinate too large for an integer is printed as 2147483647.
TEST(ModernLightsTest, ABrushEntitysOriginMovesItsModelsFaces) {
  const Vec3 none{0, 0, 0};
  const OriginCase cases[] = {
      {"{ \"classname\" \"func_rotating\" \"model\" \"*1\" \"origin\" \"64 -32 16.5\" }", "",
       {64, -32, 16.5}, {64, -32, 16.5}, none},
      // The last entity that places a model places it.
      {"{ \"classname\" \"func_rotating\" \"model\" \"*1\" \"origin\" \"8 0 0\" }\n"
       "{ \"classname\" \"func_door\" \"model\" \"*2\" \"origin\" \"0 8 0\" }\n"
       "{ \"classname\" \"func_wall\" \"model\" \"*2\" \"origin\" \"0 0 8\" }",
       "", {8, 0, 0}, {0, 0, 8}, {0, 0, 8}},
      // Only a brush model moves: not the world, no point entity, no model the
      // map lacks or the world's own.
      {"{ \"classname\" \"info_null\" \"origin\" \"8 0 0\" }\n"
       "{ \"classname\" \"func_wall\" \"model\" \"*3\" \"origin\" \"8 0 0\" }\n"
       "{ \"classname\" \"func_wall\" \"model\" \"*0\" \"origin\" \"8 0 0\" }",
       "", none, none, none},
      {"{ \"classname\" \"func_rotating\" \"model\" \"*1\" \"origin\" \"nan 0 0\" }",
       "Entity 1 (func_rotating) at (0 0 0): \"origin\" \"nan 0 0\" is not three finite numbers; ignored", none, none, none},
      {"{ \"classname\" \"func_rotating\" \"model\" \"*1\" \"origin\" \"0 1e999 0\" }",
       "Entity 1 (func_rotating) at (0 2147483647 0): \"origin\" \"0 1e999 0\" is not three finite numbers; ignored", none, none, none},
      {"{ \"classname\" \"func_rotating\" \"model\" \"*1\" \"origin\" \"0 0 -1000001\" }",
       "Entity 1 (func_rotating) at (0 0 -1000001): \"origin\" \"0 0 -1000001\" lies beyond a million units; the model stays where it is", none,
       none, none},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.entities);
    // The world has an origin too, and the faces outside both models must still show no offset.
    // With three models the highest valid name is "*2".
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" \"origin\" \"8 8 8\" }\n") + c.entities, 3, 8);
    const LightSet lights = WithTwoModels(map);
    ExpectTheNote(map, c.note);
    // Indexed by face number: 2 and 3 belong to the first model alone, 4 to both, 5 to the second
    // alone.
    const Vec3 expected[8] = {none, none, c.model1, c.model1, c.shared, c.model2, none, none};
    for (int32_t f = 0; f < 8; ++f) {
      const Vec3 offset = lights.OffsetOf(f);
      // Compared exactly, since the origin should arrive as it was read, with no arithmetic on the
      // way.
      EXPECT_TRUE(offset.x == expected[f].x && offset.y == expected[f].y && offset.z == expected[f].z)
          << "face " << f << ": " << offset.x << " " << offset.y << " " << offset.z;
    }
  }
  // Nothing moved, nothing kept: the faces are lit with no offset to add.
  ModernMap still("{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"func_wall\" \"model\" \"*1\" \"origin\" \"0 0 0\" }",
                  3, 8);
  // The offset list stays empty when the only placement is at 0 0 0, so emptiness can serve as the
  // sign that nothing moved.
  EXPECT_TRUE(WithTwoModels(still).faceOffset.empty());
}

// The expected value is that of the same light without the bad key, so the 200 and the note
// together prove that the key was reported and then left out.
struct MalformedCase {
  const char* keys;  // of a light of level 300 at (0 0 101) above the point (0 0 1)
  const char* note;
  double expected;
};

// Overflow counts as malformed just as nan and inf do, and a vector needs its three numbers. When
// a key is repeated the note quotes the later value. Words such as "soon" read as 0, which for
// delay means the linear falloff and for wait means no change, so they leave 200 without a note.
TEST(ModernLightsTest, AMalformedValueIsNoKeyAndGetsANote) {
  const MalformedCase cases[] = {
      {"\"_color\" \"1 2\"", "Entity 1 (light) at (0 0 101): \"_color\" \"1 2\" is not three finite numbers; ignored", 200},
      {"\"_color\" \"1e999 0 0\"", "Entity 1 (light) at (0 0 101): \"_color\" \"1e999 0 0\" is not three finite numbers; ignored", 200},
      {"\"_color\" \"nan 0 0\"", "Entity 1 (light) at (0 0 101): \"_color\" \"nan 0 0\" is not three finite numbers; ignored", 200},
      {"\"_color\" \"0 0 1\" \"_color\" \"1\"", "Entity 1 (light) at (0 0 101): \"_color\" \"1\" is not three finite numbers; ignored", 200},
      {"\"delay\" \"1e999\"", "Entity 1 (light) at (0 0 101): \"delay\" \"1e999\" is no finite number; ignored", 200},
      {"\"delay\" \"-1e999\"", "Entity 1 (light) at (0 0 101): \"delay\" \"-1e999\" is no finite number; ignored", 200},
      {"\"wait\" \"1e400\"", "Entity 1 (light) at (0 0 101): \"wait\" \"1e400\" is no finite number; ignored", 200},
      {"\"mangle\" \"0 -90\"", "Entity 1 (light) at (0 0 101): \"mangle\" \"0 -90\" is not three finite numbers; ignored", 200},
      {"\"mangle\" \"0 inf 0\"", "Entity 1 (light) at (0 0 101): \"mangle\" \"0 inf 0\" is not three finite numbers; ignored", 200},
      {"\"_softangle\" \"1e999\"", "Entity 1 (light) at (0 0 101): \"_softangle\" \"1e999\" is no finite number; ignored", 200},
      {"\"_sun\" \"1e999\"", "Entity 1 (light) at (0 0 101): \"_sun\" \"1e999\" is no finite number; ignored", 200},
      // Text without a number reads as 0 and is no fault.
      {"\"delay\" \"soon\"", "", 200},
      {"\"wait\" \"abc\"", "", 200},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"light\" \"origin\" \"0 0 101\" ") +
                  c.keys + " }");
    // Also covers the malformed "_sun": if it were taken as set, the entity would be a sun and
    // this list would be empty.
    ASSERT_EQ(map.lights.points.size(), 1u);
    EXPECT_NEAR(ValueAt(map.lights.points[0], Vec3{0, 0, 1}), c.expected, 1e-9);
    ExpectTheNote(map, c.note);
    // Notes are informational and must not make the reporter pause.
    EXPECT_EQ(map.reporter.pauses, 0);
  }
}

// A note names the entity as an editor shows it: a point entity at its
// origin, a brush entity at the centre of its model's box unless it has an
// origin of its own.
TEST(ModernLightsTest, ANoteNamesTheEntitysClassAndPosition) {
  // Uses the fixture directly and not ModernMap, because the model's box has to be filled in
  // before the one reading whose notes are checked.
  EntityFixture entities;
  entities.bsp->modelCount = 2;
  BspModel& box = entities.bsp->models[1];
  // Chosen so that the centre is not whole: (100 + 201) / 2 = 150.5 is printed as 150. Together
  // with the torch at -3.5, printed as -3, this shows that positions are cut toward zero and not
  // rounded down.
  box.mins[0] = 100, box.mins[1] = -50, box.mins[2] = 0;
  box.maxs[0] = 201, box.maxs[1] = 50, box.maxs[2] = 64;
  ASSERT_EQ(entities.Load("{ \"classname\" \"worldspawn\" \"_bounce\" \"1e999\" }\n"
                          "{ \"classname\" \"func_door\" \"model\" \"*1\" \"_minlight\" \"1e999\" }\n"
                          "{ \"classname\" \"func_door\" \"model\" \"*1\" \"origin\" \"8 9 10\" \"_minlight\" \"-1e999\" }\n"
                          "{ \"classname\" \"light_torch\" \"origin\" \"-3.5 7 9\" \"_sun\" \"1\" \"_surface\" \"sky4\" }\n"),
            "");
  RecordingReporter reporter;
  LightSet lights;
  ASSERT_TRUE(ModernLightsOf(*entities.bsp, entities.table, reporter, NoInterrupt(), lights).ok());
  std::vector<std::string> notes;
  for (const auto& line : reporter.lines) notes.push_back(line.text);
  // Compares the full list, so the number of notes and their order, that of the entities, are
  // checked along with the text.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "Entity 0 (worldspawn) at (0 0 0): \"_bounce\" \"1e999\" is no finite number; ignored",
                       "Entity 1 (func_door) at (150 0 32): \"_minlight\" \"1e999\" is no finite number; ignored",
                       "Entity 2 (func_door) at (8 9 10): \"_minlight\" \"-1e999\" is no finite number; ignored",
                       "Entity 3 (light_torch) at (-3 7 9): \"_surface\" \"sky4\" is not read: the entity has "
                       "\"_sun\" and is a sun",
                   }));
  EXPECT_EQ(lights.suns.size(), 1u) << "the entity is a sun";
  EXPECT_TRUE(lights.surfaces.empty());
}

// The two sky values are the brightness from above, set by "_sunlight2", and from below, set by
// "_sunlight3"; 0 means that half gives no light.
struct SkyKeyCase {
  const char* world;
  const char* note;
  size_t suns;
  double skyAbove;
  double skyBelow;
};

// A strength of zero or less gives no sun or sky light and says so. A bad companion key, such as a
// direction, a colour or a penumbra, costs only itself: the sun or sky light is still made.
// Companion keys are checked even when there is no light for them to shape, which is why a lone
// "_sun_mangle" of "0" still gets its note.
TEST(ModernLightsTest, TheWorldsSunAndSkyKeys) {
  const SkyKeyCase cases[] = {
      {"\"_sunlight\" \"200\"", "", 1, 0, 0},
      {"\"_sunlight\" \"0\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight\" \"0\" gives no sun", 0, 0, 0},
      {"\"_sunlight\" \"-5\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight\" \"-5\" gives no sun", 0, 0, 0},
      {"\"_sunlight\" \"1e999\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight\" \"1e999\" is no finite number; ignored", 0, 0, 0},
      {"\"_sunlight\" \"200\" \"_sun_mangle\" \"0 -90\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_sun_mangle\" \"0 -90\" is not three finite numbers; ignored", 1, 0, 0},
      {"\"_sunlight\" \"200\" \"_sunlight_penumbra\" \"200\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_sunlight_penumbra\" \"200\" is held to 0..90 degrees", 1, 0, 0},
      {"\"_sunlight\" \"200\" \"_sunlight_color\" \"1 2\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_sunlight_color\" \"1 2\" is not three finite numbers; ignored", 1, 0, 0},
      {"\"_sunlight2\" \"60\" \"_sunlight3\" \"20\"", "", 0, 60, 20},
      {"\"_sunlight2\" \"0\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight2\" \"0\" gives no sky light", 0, 0, 0},
      {"\"_sunlight3\" \"-1\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight3\" \"-1\" gives no sky light", 0, 0, 0},
      {"\"_sunlight2\" \"nan\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight2\" \"nan\" gives no sky light", 0, 0, 0},
      {"\"_sun_mangle\" \"0\"", "Entity 0 (worldspawn) at (0 0 0): \"_sun_mangle\" \"0\" is not three finite numbers; ignored", 0, 0, 0},
      {"\"_sunlight_penumbra\" \"-2\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight_penumbra\" \"-2\" is held to 0..90 degrees", 0, 0, 0},
      {"\"_sunlight3_color\" \"x\"", "Entity 0 (worldspawn) at (0 0 0): \"_sunlight3_color\" \"x\" is not three finite numbers; ignored", 0, 0, 0},
      {"\"_sunlight2\" \"60\" \"_sunlight2_color\" \"1 1\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_sunlight2_color\" \"1 1\" is not three finite numbers; ignored", 0, 60, 0},
  };
  for (const SkyKeyCase& c : cases) {
    SCOPED_TRACE(c.world);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" ") + c.world + " }");
    EXPECT_EQ(map.lights.suns.size(), c.suns);
    EXPECT_EQ(map.lights.skyAbove.brightness, c.skyAbove);
    EXPECT_EQ(map.lights.skyBelow.brightness, c.skyBelow);
    ExpectTheNote(map, c.note);
  }
}

// With no keys the values are off, 128, 1 and 1. The cases change one key at a time, so a value
// that differs from these must come from that key.
struct DirtKeyCase {
  const char* world;
  const char* note;
  bool on;
  double depth;
  double scale;
  double gain;
};

// Each key of dirt by itself: its value, held where it lies outside its
// range, with a note for each holding.
TEST(ModernLightsTest, TheWorldsDirtKeysAndTheirHoldings) {
  // "_dirt" is cut to a whole number before it is judged, so 1.9 is on, while 2 and -1 turn dirt
  // off with a note. The other keys are held to their range and stored even while dirt is off. A
  // gain of "x" reads as 0, which is inside 0..10, so it gives 0 without a note.
  const DirtKeyCase cases[] = {
      {"", "", false, 128, 1, 1},
      {"\"_dirt\" \"1\"", "", true, 128, 1, 1},
      {"\"_dirt\" \"1.9\"", "", true, 128, 1, 1},
      {"\"_dirt\" \"0\"", "", false, 128, 1, 1},
      {"\"_dirt\" \"-1\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirt\" \"-1\" is neither 0 nor 1; no dirt", false, 128, 1, 1},
      {"\"_dirt\" \"2\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirt\" \"2\" is neither 0 nor 1; no dirt", false, 128, 1, 1},
      {"\"_dirt\" \"1e999\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirt\" \"1e999\" is no finite number; ignored", false, 128, 1, 1},
      {"\"_dirtdepth\" \"64\"", "", false, 64, 1, 1},
      {"\"_dirtdepth\" \"0\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtdepth\" \"0\" is held to 1..1024 units", false, 1, 1, 1},
      {"\"_dirtdepth\" \"-30\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtdepth\" \"-30\" is held to 1..1024 units", false, 1, 1, 1},
      {"\"_dirtdepth\" \"1e6\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtdepth\" \"1e6\" is held to 1..1024 units", false, 1024, 1, 1},
      {"\"_dirtdepth\" \"1e999\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtdepth\" \"1e999\" is no finite number; ignored", false, 128,
       1, 1},
      {"\"_dirtscale\" \"2.5\"", "", false, 128, 2.5, 1},
      {"\"_dirtscale\" \"-1\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtscale\" \"-1\" is held to 0..10", false, 128, 0, 1},
      {"\"_dirtscale\" \"50\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtscale\" \"50\" is held to 0..10", false, 128, 10, 1},
      {"\"_dirtgain\" \"0.5\"", "", false, 128, 1, 0.5},
      {"\"_dirtgain\" \"-2\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtgain\" \"-2\" is held to 0..10", false, 128, 1, 0},
      {"\"_dirtgain\" \"11\"", "Entity 0 (worldspawn) at (0 0 0): \"_dirtgain\" \"11\" is held to 0..10", false, 128, 1, 10},
      {"\"_dirtgain\" \"x\"", "", false, 128, 1, 0},
  };
  for (const DirtKeyCase& c : cases) {
    SCOPED_TRACE(c.world);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" ") + c.world + " }");
    EXPECT_EQ(map.lights.dirt.on, c.on);
    EXPECT_EQ(map.lights.dirt.depth, c.depth);
    EXPECT_EQ(map.lights.dirt.scale, c.scale);
    EXPECT_EQ(map.lights.dirt.gain, c.gain);
    ExpectTheNote(map, c.note);
  }
}

// On a light the cut value must be exactly -1: -1.5 is cut to -1 and exempts, -2 does not. The
// same holds for a sun made by "_sun". No note is expected here, although the world's own "_dirt"
// of -1 or 2 would get one.
TEST(ModernLightsTest, ALightsOwnDirtMinusOneExemptsIt) {
  ModernMap map(
      "{ \"classname\" \"worldspawn\" \"_dirt\" \"1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_dirt\" \"-1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_dirt\" \"-1.5\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_dirt\" \"-2\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_dirt\" \"1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_sun\" \"1\" \"_dirt\" \"-1\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_sun\" \"1\" }\n");
  ASSERT_EQ(map.lights.points.size(), 5u);
  // In the order of the text, with the two suns left out because they are not among the points.
  const bool exempt[] = {true, true, false, false, false};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(map.lights.points[k].dirtExempt, exempt[k]) << k;
  ASSERT_EQ(map.lights.suns.size(), 2u);
  EXPECT_TRUE(map.lights.suns[0].dirtExempt);
  EXPECT_FALSE(map.lights.suns[1].dirtExempt);
  EXPECT_TRUE(map.Notes().empty());
}

// Directions are stored from the lit point toward the sun, the reverse of the way the light
// travels, so the default sun that shines straight down has z = +1.
TEST(ModernLightsTest, TheSunsDirectionAndDisc) {
  ModernMap down("{ \"classname\" \"worldspawn\" \"_sunlight\" \"200\" }");
  ASSERT_EQ(down.lights.suns.size(), 1u);
  EXPECT_NEAR(down.lights.suns[0].towardSun[0].z, 1, 1e-12);

  // Travelling along yaw 90, pitch -30: toward the sun is -y and up.
  ModernMap slanted("{ \"classname\" \"worldspawn\" \"_sunlight\" \"200\" \"_sun_mangle\" \"90 -30 0\" }");
  // Yaw 90 and pitch -30 travel along (0, 0.866, -0.5); reversed this gives (0, -0.866, 0.5).
  const Vec3 toward = slanted.lights.suns[0].towardSun[0];
  EXPECT_NEAR(toward.x, 0, 1e-12);
  EXPECT_NEAR(toward.y, -std::cos(3.141592653589793 / 6), 1e-12);
  EXPECT_NEAR(toward.z, 0.5, 1e-12);

  // A soft sun's directions lie within half its width of the centre.
  ModernMap soft("{ \"classname\" \"worldspawn\" \"_sunlight\" \"200\" \"_sunlight_penumbra\" \"10\" }");
  const std::vector<Vec3>& disc = soft.lights.suns[0].towardSun;
  ASSERT_GT(disc.size(), 1u);
  double widest = 0;
  // The sun stands straight overhead, so the arc cosine of z is the angle from the centre.
  // Rounding can leave z a hair above 1, where acos gives NaN; std::max would then drop that
  // sample unnoticed, hence the min.
  for (const Vec3& d : disc) widest = std::max(widest, std::acos(std::min(1.0, d.z)) * 180 / 3.141592653589793);
  EXPECT_LE(widest, 5 + 1e-9);
  // The upper bound alone would also pass for a disc shrunk to its centre. This one demands that
  // the 10 degree sun really spreads close to its edge at 5.
  EXPECT_GT(widest, 4);

  // The target is the light itself, so start and end are the same point and no direction can be
  // formed. The entity then gives no sun at all rather than one with the default direction.
  ModernMap self(
      "{ \"classname\" \"worldspawn\" }\n"
      "{ \"classname\" \"light\" \"origin\" \"0 0 100\" \"_sun\" \"1\" \"target\" \"me\" \"targetname\" \"me\" }");
  EXPECT_TRUE(self.lights.suns.empty());
  ASSERT_EQ(self.Notes().size(), 1u);
  EXPECT_EQ(self.Notes()[0], "Entity 1 (light) at (0 0 100): \"_sun\" \"1\" aimed at its own origin gives no sun");
}

}  // namespace

// The reflectance is 0 when no bounce is asked for, and otherwise the default times
// "_bouncescale", up to kMostReflectance.
struct BounceKeyCase {
  const char* world;
  const char* note;
  int32_t rounds;
  double reflectance;
};

// The rounds are cut toward zero before the range is tested, so -0.5 becomes 0 and 2.9 becomes 2
// without a note, while -3 and 12 are held with one. 1e30 does not fit an int32_t and must come
// out as 8. A scale of zero or less also sets the rounds to 0, since nothing would be reflected. A
// scale without "_bounce" is ignored silently, even one as large as 9.
TEST(ModernLightsTest, TheWorldsBounceKeys) {
  const BounceKeyCase cases[] = {
      {"", "", 0, 0},
      {"\"_bounce\" \"1\"", "", 1, kDefaultReflectance},
      {"\"_bounce\" \"2.9\"", "", 2, kDefaultReflectance},
      {"\"_bounce\" \"0\"", "", 0, kDefaultReflectance},
      {"\"_bounce\" \"-0.5\"", "", 0, kDefaultReflectance},
      {"\"_bounce\" \"-3\"", "Entity 0 (worldspawn) at (0 0 0): \"_bounce\" \"-3\" is held to 0..8 rounds", 0, kDefaultReflectance},
      {"\"_bounce\" \"12\"", "Entity 0 (worldspawn) at (0 0 0): \"_bounce\" \"12\" is held to 0..8 rounds", 8, kDefaultReflectance},
      {"\"_bounce\" \"1e30\"", "Entity 0 (worldspawn) at (0 0 0): \"_bounce\" \"1e30\" is held to 0..8 rounds", 8, kDefaultReflectance},
      {"\"_bounce\" \"1e999\"", "Entity 0 (worldspawn) at (0 0 0): \"_bounce\" \"1e999\" is no finite number; ignored", 0, 0},
      {"\"_bounce\" \"1\" \"_bouncescale\" \"2\"", "", 1, 2 * kDefaultReflectance},
      {"\"_bounce\" \"1\" \"_bouncescale\" \"5\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_bouncescale\" \"5\" is held to a reflectance of 0.95", 1, kMostReflectance},
      {"\"_bounce\" \"1\" \"_bouncescale\" \"-1\"", "Entity 0 (worldspawn) at (0 0 0): \"_bouncescale\" \"-1\" is held to 0 or more", 0, 0},
      {"\"_bounce\" \"1\" \"_bouncescale\" \"0\"", "", 0, 0},
      {"\"_bounce\" \"1\" \"_bouncescale\" \"1e999\"",
       "Entity 0 (worldspawn) at (0 0 0): \"_bouncescale\" \"1e999\" is no finite number; ignored", 1, kDefaultReflectance},
      {"\"_bouncescale\" \"9\"", "", 0, 0},
  };
  for (const BounceKeyCase& c : cases) {
    SCOPED_TRACE(c.world);
    ModernMap map(std::string("{ \"classname\" \"worldspawn\" ") + c.world + " }");
    EXPECT_EQ(map.lights.bounce.rounds, c.rounds);
    // Allows for the last bits of the multiplication by the scale; the rounds are whole numbers
    // and are compared exactly.
    EXPECT_DOUBLE_EQ(map.lights.bounce.reflectance, c.reflectance);
    ExpectTheNote(map, c.note);
  }
}
