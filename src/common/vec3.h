#pragma once

#include <cmath>

struct Vec3 {
  double x;
  double y;
  double z;
};

// Inline, because the light contributions call them for every sample point.
// Sums run left to right and nothing is fused (the build forbids contraction),
// so every light map comes out the same on every machine.

// x * x' + y * y' + z * z', left to right.
inline double Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double Vec3Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A vector of length 0 is left unchanged.
inline void Vec3Normalize(Vec3& v) {
  double length = Vec3Length(v);
  if (length == 0) return;
  // Divided, not multiplied by a reciprocal: the two round differently.
  v.x = v.x / length;
  v.y = v.y / length;
  v.z = v.z / length;
}

// out = a + scale * b
inline void Vec3AddScaled(const Vec3& a, double scale, const Vec3& b, Vec3& out) {
  out.x = a.x + scale * b.x;
  out.y = a.y + scale * b.y;
  out.z = a.z + scale * b.z;
}

// a - b
inline Vec3 Vec3Subtract(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// a x b
inline Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// out = scale * v
inline void Vec3Scale(const Vec3& v, double scale, Vec3& out) {
  out.x = scale * v.x;
  out.y = scale * v.y;
  out.z = scale * v.z;
}
