#include "lighting/light_contribution.h"

#include <cmath>
#include <cstdint>

#include "common/vec3.h"
#include "lighting/light_reach.h"
#include "lighting/style_slot.h"

namespace {

const float angleSoftening = 0.5f;

Vec3 Difference(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The value before the clamp at scaled distance r, one formula per falloff.
inline double LinearValue(int32_t level, double r, double cosine) { return (level - r) * cosine; }

inline double InverseDistanceValue(int32_t level, double r, double cosine) {
  return (static_cast<double>(WrappingProduct(level, kInverseDistanceFactor)) / r) * cosine;
}

inline double InverseSquareValue(int32_t level, double r, double cosine) {
  return (static_cast<double>(WrappingProduct(level, kInverseSquareFactor)) / (r * r)) * cosine;
}

inline double ConstantValue(int32_t level, double, double cosine) { return level * cosine; }

inline double BroadInverseSquareValue(int32_t level, double r, double cosine) {
  return ((static_cast<double>(level) * kInverseSquareFactor) / (r * r + kInverseSquareFactor)) * cosine;
}

// Inline and chosen per point: the branch follows the light, so it costs
// next to nothing, where a call through a pointer would not be inlined.
inline double FalloffValueAt(Falloff falloff, int32_t level, double r, double cosine) {
  switch (falloff) {
    case Falloff::kLinear:
      return LinearValue(level, r, cosine);
    case Falloff::kInverseDistance:
      return InverseDistanceValue(level, r, cosine);
    case Falloff::kInverseSquare:
      return InverseSquareValue(level, r, cosine);
    case Falloff::kConstant:
      return ConstantValue(level, r, cosine);
    case Falloff::kBroadInverseSquare:
      return BroadInverseSquareValue(level, r, cosine);
  }
  return LinearValue(level, r, cosine);
}

// Between the inner cone and the cone's edge the value falls off with the
// cosine from the axis, to 0 at the edge. towardLightOnAxis: u . a, negative
// inside the cone.
double InSoftCone(const PointLight& light, double towardLightOnAxis, double value) {
  const double c = -towardLightOnAxis;
  const double coneCosine = -light.coneLimit;
  if (c < light.softConeCosine) value = value * ((c - coneCosine) / (light.softConeCosine - coneCosine));
  return value;
}

}  // namespace

void AddLightToFace(const PointLight& light, const TraceTree& tree, const LightSettings& settings,
                    const ReferenceSwitches& reference, FaceLightWork& work) {
  const double scale = settings.distanceScale;
  const double factor = light.distanceFactor;
  const bool fastScan = settings.fastScan;
  const int32_t level = light.level;

  // Both early exits cost one dot product and come before any line test.
  if (!LightFacesPlane(light, settings.distanceScale, work)) return;

  const StyleSlot slot = OpenStyleSlot(work, light.style);
  if (slot.index < 0) return;

  // The line test decides only whether a point gets its value, so it is made
  // last, and only where the value would be added. That needs the distance
  // before the test: with a positive scale a blocked point's distance is
  // negative and it gets nothing, so the visible distance serves for every
  // point. Other scales keep the plain order.
  const bool testLast = !reference.literalStepOrder && scale > 0;

  const bool softenedLinear = light.falloff == Falloff::kLinear && light.softenedCosine;
  const double clamp = 2.0 * level;
  const bool held = light.heldToTwiceLevel;
  const bool dirty = DarkenedByDirt(work, light.dirtExempt);
  const double scaled = settings.scale;
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& point = work.samplePoints[i];
    double r;
    if (testLast) {
      // The distance RayDistance gives a point that the light sees.
      r = PointDistance(light.origin, point) * scale * factor;
    } else {
      if (!fastScan) work.counts.contributionLineTests += 1;
      r = RayDistance(tree, fastScan, light.origin, point) * scale * factor;
      if (r < 0) continue;
    }

    Vec3 toLight = Difference(light.origin, point);
    // A softened linear light gives nothing beyond its reach: there its first
    // factor is below 0, and from a light not behind the point the softened
    // cosine is about 0.5 or more. Checked before the square root and the
    // divisions of the normalization, on the very values the formula uses.
    if (testLast && softenedLinear && level - r < 0 && Vec3Dot(toLight, work.planeNormal) >= 0) continue;
    Vec3Normalize(toLight);
    double cosine = Vec3Dot(toLight, work.planeNormal);
    double onAxis = 0;
    if (light.spotlight) {
      onAxis = Vec3Dot(toLight, light.spotAxis);
      if (onAxis > light.coneLimit) continue;
    }
    if (light.softenedCosine) cosine = (1 - angleSoftening) + angleSoftening * cosine;

    double value = FalloffValueAt(light.falloff, level, r < light.leastDistance ? light.leastDistance : r, cosine);
    if (light.softCone) value = InSoftCone(light, onAxis, value);
    // NaN is not below 0 and is added, as in the plain order.
    if (value < 0) continue;
    if (testLast && !fastScan) {
      work.counts.contributionLineTests += 1;
      if (TestLineOfSight(tree, light.origin, point) == 0) continue;
    }
    if (held && value > clamp) value = clamp;
    value = value * scaled;

    if (AddToSample(work, slot.index, i, value, light.colour, dirty)) litFace = true;
  }

  // A light too weak to lift any point above 1 on its own does not get a slot.
  CloseStyleSlot(work, slot, light.style, litFace);
}
