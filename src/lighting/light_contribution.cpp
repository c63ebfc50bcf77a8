#include "lighting/light_contribution.h"

#include <cmath>
#include <cstdint>

#include "common/vec3.h"
#include "lighting/light_reach.h"

namespace {

const float angleSoftening = 0.5f;
const double kDefaultSpotHalfAngle = 0.3490658503988659;  // 20 degrees
const double kPi = 3.141592653589793;

Vec3 Difference(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Slot holding style, or usedSlots when the face has none for it yet.
int32_t FindStyleSlot(const FaceLightWork& work, int32_t style) {
  for (int32_t k = 0; k < work.usedSlots; ++k) {
    if (work.slotStyles[k] == style) return k;
  }
  return work.usedSlots;
}

}  // namespace

void AddLightToFace(const Entity& light, const TraceTree& tree, const LightSettings& settings, FaceLightWork& work) {
  const double scale = settings.distanceScale;
  const bool fastScan = settings.fastScan;
  const int32_t level = light.lightLevel;
  const bool isSpotlight = light.targetEntity != nullptr;

  // Both early exits cost one dot product and come before any line test.
  if (!LightFacesPlane(light, settings.distanceScale, work)) return;

  Vec3 spotAxis{};
  double coneLimit = 0;
  if (isSpotlight) {
    spotAxis = Difference(light.targetEntity->origin, light.origin);
    Vec3Normalize(spotAxis);
    double halfAngle = light.angle == 0 ? kDefaultSpotHalfAngle : (static_cast<double>(light.angle) / 2) * (kPi / 180);
    coneLimit = -std::cos(halfAngle);
  }

  int32_t slot = FindStyleSlot(work, light.style);
  const bool isNewSlot = slot == work.usedSlots;
  if (isNewSlot) {
    if (slot == MAX_STYLE_SLOTS) {
      work.styleWarnings += 1;
      return;
    }
    // A row left behind by a light that did not keep its slot.
    for (int32_t i = 0; i < work.pointCount; ++i) work.slotValues[slot][i] = 0;
  }

  // The line test decides only whether a point gets its value, so it is made
  // last, and only where the value would be added. That needs the distance
  // before the test: with a positive scale a blocked point's distance is
  // negative and it gets nothing, so the visible distance serves for every
  // point. Other scales keep the plain order.
  const bool testLast = !settings.literalStepOrder && scale > 0;

  const bool softenedLinear =
      light.angle != 2 && (isSpotlight || (light.angle != 1 && light.angle != 3));
  const double clamp = 2.0 * level;
  double* values = work.slotValues[slot];
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    const Vec3& point = work.samplePoints[i];
    double r;
    if (testLast) {
      // The distance RayDistance gives a point that the light sees.
      r = PointDistance(light.origin, point) * scale;
    } else {
      if (!fastScan) work.contributionLineTests += 1;
      r = RayDistance(tree, fastScan, light.origin, point) * scale;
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
    if (isSpotlight && Vec3Dot(toLight, spotAxis) > coneLimit) continue;
    if (light.angle != 2) cosine = (1 - angleSoftening) + angleSoftening * cosine;

    double value;
    if (isSpotlight || light.angle == 0) {
      value = (level - r) * cosine;
    } else if (light.angle == 1) {
      value = (static_cast<double>(WrappingProduct(level, kInverseSquareFactor)) / (r * r)) * cosine;
    } else if (light.angle == 2) {
      value = level * cosine;
    } else if (light.angle == 3) {
      value = (static_cast<double>(WrappingProduct(level, kInverseDistanceFactor)) / r) * cosine;
    } else {
      value = (level - r) * cosine;
    }
    // NaN is not below 0 and is added, as in the plain order.
    if (value < 0) continue;
    if (testLast && !fastScan) {
      work.contributionLineTests += 1;
      if (TestLineOfSight(tree, light.origin, point) == 0) continue;
    }
    if (value > clamp) value = clamp;

    values[i] += value;
    if (values[i] > 1) litFace = true;
  }

  // A light too weak to lift any point above 1 on its own does not get a slot.
  if (isNewSlot && litFace) {
    work.slotStyles[slot] = light.style;
    work.usedSlots += 1;
  }
}
