#pragma once

#include <cstdint>

// How a point light's value falls off with the scaled distance r. Every
// rule that depends on the falloff lives here, one function per question.
enum class Falloff {
  kLinear,           // (L - r) * cosine
  kInverseDistance,  // (L * 80) / r * cosine
  kInverseSquare,    // (L * 8192) / r^2 * cosine
  kConstant,         // L * cosine
  // (L * 8192) / (r^2 + 8192) * cosine: an inverse square that levels off
  // to L within about 90 units, as the light of a broad source does.
  kBroadInverseSquare,
};

// The factors of the inverse-square and inverse-distance falloffs.
constexpr int32_t kInverseSquareFactor = 8192;
constexpr int32_t kInverseDistanceFactor = 80;

// The light formulas multiply the level as a 32-bit integer. A huge level must
// wrap the way such a product does instead of being undefined: multiply as
// unsigned and convert back, which C++20 defines as modulo 2^32.
inline int32_t WrappingProduct(int32_t level, int32_t factor) {
  return static_cast<int32_t>(static_cast<uint32_t>(level) * static_cast<uint32_t>(factor));
}

// The value before the hold at scaled distance r. Inline and chosen per
// point: the branch follows the light, so it costs next to nothing, where a
// call through a pointer would not be inlined.
inline double FalloffValueAt(Falloff falloff, int32_t level, double r, double cosine) {
  switch (falloff) {
    case Falloff::kLinear:
      return (level - r) * cosine;
    case Falloff::kInverseDistance:
      return (static_cast<double>(WrappingProduct(level, kInverseDistanceFactor)) / r) * cosine;
    case Falloff::kInverseSquare:
      return (static_cast<double>(WrappingProduct(level, kInverseSquareFactor)) / (r * r)) * cosine;
    case Falloff::kConstant:
      return level * cosine;
    case Falloff::kBroadInverseSquare:
      return ((static_cast<double>(level) * kInverseSquareFactor) / (r * r + kInverseSquareFactor)) * cosine;
  }
  return (level - r) * cosine;
}

// The value reaches 0 at r = L and is below 0 beyond: a light of this
// falloff may be skipped wherever it is farther than its level.
bool FalloffEndsAtLevel(Falloff falloff);

// Whether a light of this falloff and level can give a value above 0 at a
// cosine above 0 to some point at a scaled distance of nearest or more,
// with a unit to spare for rounding.
bool FalloffMayGiveLight(Falloff falloff, int32_t level, double nearest);

// The classic model's falloff for a light's angle.
Falloff ClassicFalloffOfAngle(float angle);

// The modern model's falloff for a "delay" of d: 0 to 3 after cutting
// toward zero, and the broad inverse square beyond them.
Falloff ModernFalloffOfDelay(double delay);

// Whether the modern model holds the value to 2 x L. The shipped light of
// today's maps shows the inverse falloffs unheld (a fixture face beside a
// dim inverse-square light is white); the linear and the constant ones
// never exceed 2 x L near their light anyway, but keep it.
bool ModernHeldToTwiceLevel(Falloff falloff);

// The distance below which an unheld light counts as that distance. An
// unheld inverse falloff grows without bound as r goes to 0; a sample point
// lies a unit in front of its face, so a unit is the nearest a light in the
// open sensibly comes, and nearer counts as a unit. That bounds one light
// at a point by L x 8192 (an inverse square at r = 1, facing it). The broad
// inverse square is L at r = 0 and needs none; 0 means none.
double LeastDistanceUnheld(Falloff falloff);
