#include "sight_line.h"

#include <gtest/gtest.h>

#include "view_scene_map.h"

namespace {

// A corridor 1024 long along x, 128 wide and 128 high, with a pillar 16
// thick across the way at x = 512 (up to z = 64) and a sky volume over its
// last 128 units of height from x = 768 on.
const char kCorridor[] =
    "world 0 0 0 1024 128 128\n"
    "box 512 0 0 528 128 64\n"
    "box 768 0 96 1024 128 128 sky\n";

TEST(ViewSightLine, EndsAtTheFirstWallOrSky) {
  BspDataPtr bsp = LoadSceneMap(BuildNamedSceneMap(MakeTempDir(), "corridor", kCorridor, false));
  struct Case {
    const char* what;
    Vec3 eye;
    Vec3 direction;
    double length;
  };
  const Case cases[] = {
      {"to the pillar", {64, 64, 32}, {1, 0, 0}, 448},
      {"over the pillar to the end wall, under the sky", {64, 64, 80}, {1, 0, 0}, 960},
      {"into the sky", {900, 64, 32}, {0, 0, 1}, 64},
      {"to a side wall", {64, 64, 32}, {0, -1, 0}, 64},
      {"down to the floor", {64, 100, 46}, {0, 0, -1}, 46},
      {"slanting down onto the pillar's side", {440, 64, 112}, {0.8, 0, -0.6}, 90},
      {"from inside the pillar", {520, 64, 32}, {-1, 0, 0}, 0},
      {"from inside the sky", {900, 64, 112}, {0, 0, -1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SightLength(*bsp, c.eye, c.direction, 2000), c.length, 1e-6) << c.what;
  }
  EXPECT_NEAR(SightLength(*bsp, {64, 64, 80}, {1, 0, 0}, 100), 100, 1e-9) << "the reach ends the line";
}

}  // namespace
