/*
 * Checks the vector helpers with values whose results compare exactly, including a zero vector and
 * outputs that alias inputs.
 */
#include "common/vec3.h"

#include <gtest/gtest.h>

namespace {

TEST(Vec3Test, LengthAndNormalize) {
  EXPECT_EQ(Vec3Length(Vec3{2, -3, 6}), 7);
  Vec3 v{0, -3, 4};
  Vec3Normalize(v);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, -0.6);
  EXPECT_EQ(v.z, 0.8);
  Vec3 zero{0, 0, 0};
  Vec3Normalize(zero);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(zero.z, 0);
}

TEST(Vec3Test, OutputMayBeAnInput) {
  Vec3 a{1, 2, 3};
  Vec3AddScaled(a, 2, a, a);
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(a.y, 6);
  EXPECT_EQ(a.z, 9);
  Vec3 b{1, -1, 0.5};
  // Here the output is the scaled operand: y is 6 + -4 * -1 = 10, z is 9 - 2 = 7.
  Vec3AddScaled(a, -4, b, b);
  EXPECT_EQ(b.x, -1);
  EXPECT_EQ(b.y, 10);
  EXPECT_EQ(b.z, 7);
  Vec3Scale(b, -0.5, b);
  EXPECT_EQ(b.x, 0.5);
  EXPECT_EQ(b.y, -5);
  EXPECT_EQ(b.z, -3.5);
}

}  // namespace
