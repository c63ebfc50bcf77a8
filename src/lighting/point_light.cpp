#include "lighting/point_light.h"

#include <cmath>
#include <cstdint>

#include "common/vec3.h"
#include "lighting/falloff.h"
#include "lighting/sample_region.h"
#include "lighting/style_slot.h"

namespace {

// False only when the light can give nothing to any point of the region.
bool LightMayLightRegion(const PointLight& light, float distanceScale, const FaceLightWork& work,
                         const SampleRegion& region) {
  if (!PointWithinSafeRange(light.origin)) return true;

  // A light at least one unit above the plane through every point meets every
  // point at a cosine clearly above 0, so its softened cosine, and the plain
  // one, is positive: the value then has the sign of its first factor. A soft
  // cone's share is never negative and does not change that sign.
  double lightPlaneDistance = Vec3Dot(light.origin, work.planeNormal) - work.planeDist;
  if (!(lightPlaneDistance > region.highestPlaneDistance + 1)) return true;

  const double nearest = DistanceToBox(light.origin, region.low, region.high) * distanceScale * light.distanceFactor;
  return FalloffMayGiveLight(light.falloff, light.level, nearest);
}

}  // namespace

bool AnyPointLightMayLightFace(const LightSet& lights, const LightSettings& settings, const FaceLightWork& work) {
  // The region is the face's, the same for every light: worked out once, and
  // only when some light passes the plane test.
  SampleRegion region{};
  bool regionKnown = false;
  bool judgeable = false;
  for (const PointLight& light : lights.points) {
    if (!LightFacesPlane(light, settings.distanceScale, work)) continue;
    if (!regionKnown) {
      judgeable = JudgeableRegionOf(work, settings, region);
      regionKnown = true;
    }
    if (!judgeable || LightMayLightRegion(light, settings.distanceScale, work, region)) return true;
  }
  return false;
}

namespace {

const float angleSoftening = 0.5f;

Vec3 Difference(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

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

void AddPointLightToFace(const PointLight& light, const TraceTree& tree, const LightSettings& settings,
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

  const bool softenedLinear = FalloffEndsAtLevel(light.falloff) && light.softenedCosine;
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

int64_t PointLightLineTestsPerPoint(const LightSet& lights) { return static_cast<int64_t>(lights.points.size()); }

bool PointLightsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  return AnyPointLightMayLightFace(inputs.lights, inputs.settings, work);
}

Status AddPointLightsToFace(const LightingInputs& inputs, FaceLightWork& work) {
  // Taken out of the loop: the compiler cannot know that the calls leave the
  // table alone, and this loop runs for every light on every face.
  const PointLight* pointLights = inputs.lights.points.data();
  const int32_t lightCount = static_cast<int32_t>(inputs.lights.points.size());
  const TraceTree& tree = inputs.tree;
  const LightSettings& settings = inputs.settings;
  // A face under many lights in a deep tree can take minutes; Ctrl+C is
  // looked for within the face too, before every run of lights: a light
  // costs at most its luxels times the tree's depth, some milliseconds.
  constexpr int32_t kLightsBetweenLooks = 8;
  for (int32_t first = 0; first < lightCount; first += kLightsBetweenLooks) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    const int32_t end = lightCount - first < kLightsBetweenLooks ? lightCount : first + kLightsBetweenLooks;
    for (int32_t e = first; e < end; ++e) AddPointLightToFace(pointLights[e], tree, settings, inputs.reference, work);
  }
  return Status();
}
