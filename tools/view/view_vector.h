#pragma once

#include <cmath>

#include "common/vec3.h"

// Value-returning vector arithmetic for the viewer; the lighting code's
// out-parameter routines would make the camera maths hard to read.

inline Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Times(const Vec3& v, double scale) { return {v.x * scale, v.y * scale, v.z * scale}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthOf(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Unit(const Vec3& v) {
  double length = LengthOf(v);
  return length > 0 ? Times(v, 1.0 / length) : v;
}
