/*
 * Picks a light's falloff from its angle or delay, then answers what follows from that choice:
 * whether the light can be skipped, held or given a least distance. The functions share no state.
 * Their cases must stay in step with the formulas in FalloffValueAt.
 */
#include "lighting/falloff.h"

bool FalloffEndsAtLevel(Falloff falloff) { return falloff == Falloff::kLinear; }

bool FalloffMayGiveLight(Falloff falloff, int32_t level, double nearest) {
  switch (falloff) {
    // At level 100 a nearest of 101 still passes and 101.5 does not; NaN fails the comparison, so
    // the light is kept.
    case Falloff::kLinear:
      // (L - r) * cosine: below 0 at every point farther than L.
      return level >= 0 && !(nearest > static_cast<double>(level) + 1);
    case Falloff::kInverseSquare:
      // The sign of the wrapped product decides, not the level's: 262144 * 8192 is 2^31, which
      // wraps negative.
      return WrappingProduct(level, kInverseSquareFactor) >= 0;
    case Falloff::kInverseDistance:
      return WrappingProduct(level, kInverseDistanceFactor) >= 0;
    case Falloff::kConstant:
    case Falloff::kBroadInverseSquare:
      return level >= 0;
  }
  return true;
}

Falloff ClassicFalloffOfAngle(float angle) {
  if (angle == 1) return Falloff::kInverseSquare;
  if (angle == 2) return Falloff::kConstant;
  if (angle == 3) return Falloff::kInverseDistance;
  return Falloff::kLinear;
}

Falloff ModernFalloffOfDelay(double delay) {
  // Checked before the cast, which is undefined for values outside int32_t; NaN falls to the
  // default, while -0.5 cuts to 0 and is linear.
  const bool chosen = delay > -1 && delay < 4;
  switch (chosen ? static_cast<int32_t>(delay) : -1) {
    case 0:
      return Falloff::kLinear;
    case 1:
      return Falloff::kInverseDistance;
    case 2:
      return Falloff::kInverseSquare;
    case 3:
      return Falloff::kConstant;
    default:
      return Falloff::kBroadInverseSquare;
  }
}

bool ModernHeldToTwiceLevel(Falloff falloff) {
  switch (falloff) {
    case Falloff::kLinear:
    case Falloff::kConstant:
      return true;
    case Falloff::kInverseDistance:
    case Falloff::kInverseSquare:
    case Falloff::kBroadInverseSquare:
      return false;
  }
  return true;
}

double LeastDistanceUnheld(Falloff falloff) {
  switch (falloff) {
    case Falloff::kInverseDistance:
    case Falloff::kInverseSquare:
      return 1;
    case Falloff::kLinear:
    case Falloff::kConstant:
    case Falloff::kBroadInverseSquare:
      return 0;
  }
  return 0;
}
