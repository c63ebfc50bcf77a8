/*
 * Adds the light of a sun's disc and of a sky dome to a face's sample points by following lines
 * toward the sky. Both adders go the same way: leave early if no direction can count, open a style
 * slot, add to each point's value according to the lines that meet sky, then close the slot. A
 * slot is thus asked for only when the face is turned the right way.
 */
#include "lighting/sky_contribution.h"

#include <cstdint>

#include "lighting/sky_directions.h"
#include "lighting/style_slot.h"

namespace {

// Fast mode follows no line and takes every direction as open, which is why the callers count a
// line test only outside it.
bool SeesSky(const TraceTree& tree, bool fastScan, const Vec3& point, const Vec3& direction) {
  if (fastScan) return true;
  Vec3 far;
  Vec3AddScaled(point, kSkyReach, direction, far);
  return SegmentMeetsSky(tree, point, far);
}

}  // namespace

void AddSunToFace(const Sun& sun, const TraceTree& tree, const LightSettings& settings, FaceLightWork& work) {
  // A face that turns away from every direction of the disc gets nothing and
  // asks for no slot, as a light behind the face's plane.
  bool facesSun = false;
  for (const Vec3& direction : sun.towardSun) facesSun = facesSun || Vec3Dot(direction, work.planeNormal) > 0;
  if (!facesSun) return;

  const StyleSlot slot = OpenStyleSlot(work, sun.style);
  if (slot.index < 0) return;
  // Not zero: facesSun can only have been set by one of these directions.
  const double count = static_cast<double>(sun.towardSun.size());
  double* values = work.slotValues[slot.index];
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    double sum = 0;
    for (const Vec3& direction : sun.towardSun) {
      const double cosine = Vec3Dot(direction, work.planeNormal);
      // A direction behind the face adds nothing but stays in the divisor, so a disc partly below
      // the face's plane gives less light.
      if (!(cosine > 0)) continue;
      if (!settings.fastScan) work.contributionLineTests += 1;
      if (SeesSky(tree, settings.fastScan, work.samplePoints[i], direction)) sum += sun.brightness * cosine;
    }
    const double value = (sum / count) * sun.brightnessFactor;
    values[i] += value;
    // Tests the total in the slot, so light added there earlier counts as well.
    if (values[i] > 1) litFace = true;
  }
  CloseStyleSlot(work, slot, sun.style, litFace);
}

void AddSkyToFace(const SkyDome& sky, bool upward, const TraceTree& tree, const LightSettings& settings,
                  FaceLightWork& work) {
  Vec3 directions[kSkyDirections];
  HemisphereAbout(work.planeNormal, directions);
  // Only the directions on the sky's side count; the others see the ground
  // (or the sky of the other dome).
  Vec3 skyward[kSkyDirections];
  int32_t skywardCount = 0;
  for (const Vec3& direction : directions) {
    // A level direction, with z exactly 0, belongs to neither dome.
    if (upward ? direction.z > 0 : direction.z < 0) skyward[skywardCount++] = direction;
  }
  if (skywardCount == 0) return;

  const StyleSlot slot = OpenStyleSlot(work, 0);
  if (slot.index < 0) return;
  // The directions are already spread by the cosine, so each carries an equal share and none is
  // applied here. At brightness 100, 32 open lines give 50 before brightnessFactor.
  const double share = sky.brightness / kSkyDirections;
  double* values = work.slotValues[slot.index];
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    int32_t open = 0;
    for (int32_t d = 0; d < skywardCount; ++d) {
      if (!settings.fastScan) work.contributionLineTests += 1;
      if (SeesSky(tree, settings.fastScan, work.samplePoints[i], skyward[d])) open += 1;
    }
    const double value = (open * share) * sky.brightnessFactor;
    values[i] += value;
    if (values[i] > 1) litFace = true;
  }
  CloseStyleSlot(work, slot, 0, litFace);
}
