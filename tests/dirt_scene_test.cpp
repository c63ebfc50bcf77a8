// Dirt on whole runs: a room lit evenly from above, read back from the map
// lumo lit with -modern, with and without the world's "_dirt".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lit_scene.h"

namespace {

// A room 512 x 512 whose one light gives every floor point below 255 and
// about the same: no falloff, at 400 above the floor.
std::string RoomScene(const std::string& worldKeys, const std::string& lightKeys = "") {
  return "world 0 0 0 512 512 512 " + worldKeys +
         "\n"
         "light 256 256 400 120 delay 3 " + lightKeys + "\n";
}

std::string LightData(const LitScene& lit) {
  return std::string(lit.map.lightData(), lit.map.lightData() + lit.map.lightDataSize());
}

TEST(DirtSceneTest, ACornerGetsLessThanTheOpenFloorWhichKeepsItsValue) {
  LitScene plain(RoomScene(""), {"-modern"});
  LitScene dirty(RoomScene("_dirt 1"), {"-modern"});
  EXPECT_EQ(dirty.run.standardError, "");
  // More than the depth of 128 from every wall: exactly as without dirt.
  EXPECT_GT(plain.FloorAt(256, 256), 100);
  EXPECT_EQ(dirty.FloorAt(256, 256), plain.FloorAt(256, 256));
  EXPECT_EQ(dirty.FloorAt(160, 352), plain.FloorAt(160, 352));
  // 16 from two walls the openness is about 0.54, at the foot of one wall
  // about 0.72 (the figures of an exact integration of the rule; 64
  // directions come within a few hundredths).
  const int corner = dirty.FloorAt(16, 16), open = plain.FloorAt(16, 16);
  EXPECT_NEAR(corner, 0.54 * open, 0.04 * open);
  EXPECT_NEAR(dirty.FloorAt(256, 16), 0.72 * plain.FloorAt(256, 16), 0.04 * plain.FloorAt(256, 16));

  // A light of its own "_dirt" -1 is not darkened.
  LitScene exempt(RoomScene("_dirt 1", "_dirt -1"), {"-modern"});
  EXPECT_TRUE(LightData(exempt) == LightData(plain));
  // -dist 2 halves the depth, as it halves a light's reach: the point 96 from
  // the wall is beyond it then and keeps its value.
  LitScene farther(RoomScene("_dirt 1"), {"-modern", "-dist", "2"});
  LitScene farPlain(RoomScene(""), {"-modern", "-dist", "2"});
  EXPECT_LT(dirty.FloorAt(256, 96), plain.FloorAt(256, 96));
  EXPECT_EQ(farther.FloorAt(256, 96), farPlain.FloorAt(256, 96));
  EXPECT_LT(farther.FloorAt(256, 16), farPlain.FloorAt(256, 16));
}

// Keys that do not turn dirt on, and -fast, leave the bytes as they are
// without any dirt key.
TEST(DirtSceneTest, WithoutDirtOnTheBytesAreThoseOfAMapWithoutItsKeys) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"-modern"}, {"-modern", "-extra"}, {"-modern", "-fast"}}) {
    SCOPED_TRACE(options.back());
    const std::string plain = LightData(LitScene(RoomScene(""), options));
    EXPECT_TRUE(LightData(LitScene(RoomScene("_dirt 0 _dirtdepth 500 _dirtscale 3 _dirtgain 2"), options)) == plain);
    if (options.back() == "-fast") {
      EXPECT_TRUE(LightData(LitScene(RoomScene("_dirt 1"), options)) == plain);
    }
  }
}

}  // namespace
