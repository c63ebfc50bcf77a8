#pragma once

struct Vec3 {
  double x;
  double y;
  double z;
};

double Vec3Length(const Vec3& v);
void Vec3Normalize(Vec3& v);  // a vector of length 0 is left unchanged
void Vec3AddScaled(const Vec3& a, double scale, const Vec3& b, Vec3& out);  // out = a + scale * b
void Vec3Scale(const Vec3& v, double scale, Vec3& out);                      // out = scale * v
