/*
 * Lights a face from the sky domes above and below. AddSkyLightToFace runs AddSkyToFace for each
 * dome that has brightness, and that follows lines from every sample point along the directions
 * SkywardDirections picks. SkyMayLightFace and SkyLineTestsPerPoint answer questions about this
 * work without doing it, so their brightness and direction tests must change along with those of
 * the lighting.
 */
#include "lighting/sky_light.h"

#include <cstdint>

#include "lighting/sky_directions.h"
#include "lighting/style_slot.h"

namespace {

// The directions about the face's normal that lead to the sky's side.
int32_t SkywardDirections(const Vec3& normal, bool upward, Vec3 skyward[kSkyDirections]) {
  Vec3 directions[kSkyDirections];
  HemisphereAbout(normal, directions);
  int32_t count = 0;
  for (const Vec3& direction : directions) {
    // The two domes split the directions by the sign of z, so none is followed for both. With
    // normal (0, 0, 1) all of them go to the dome above.
    if (upward ? direction.z > 0 : direction.z < 0) skyward[count++] = direction;
  }
  return count;
}

}  // namespace

// Fast mode is left out because SeesSky then answers true without asking the tree, so light is
// added even where the tree holds no sky.
bool SkyOutOfSight(const TraceTree& tree, const LightSettings& settings) { return !settings.fastScan && !tree.anySky; }

bool SeesSky(const TraceTree& tree, bool fastScan, const Vec3& point, const Vec3& direction) {
  if (fastScan) return true;
  Vec3 far;
  Vec3AddScaled(point, kSkyReach, direction, far);
  return SegmentMeetsSky(tree, point, far);
}

void AddSkyToFace(const SkyDome& sky, bool upward, const TraceTree& tree, const LightSettings& settings,
                  FaceLightWork& work) {
  // Only the directions on the sky's side count; the others see the ground
  // (or the sky of the other dome).
  Vec3 skyward[kSkyDirections];
  const int32_t skywardCount = SkywardDirections(work.planeNormal, upward, skyward);
  if (skywardCount == 0) return;

  const StyleSlot slot = OpenStyleSlot(work, 0);
  // OpenStyleSlot comes before the test for sky, so its effect on work does not depend on the
  // tree; only the lines and the closing are skipped.
  if (slot.index < 0 || SkyOutOfSight(tree, settings)) return;
  // One equal share per direction, as HemisphereAbout has already spread them by the cosine. At
  // brightness 128 a share is 2, so 20 open lines give 40 before the scale.
  const double share = sky.brightness / kSkyDirections;
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    int32_t open = 0;
    for (int32_t d = 0; d < skywardCount; ++d) {
      if (!settings.fastScan) work.counts.contributionLineTests += 1;
      if (SeesSky(tree, settings.fastScan, work.samplePoints[i], skyward[d])) open += 1;
    }
    const double value = (open * share) * settings.scale;
    // The sky belongs to no entity that could exempt it.
    if (AddToSample(work, slot.index, i, value, sky.colour, DarkenedByDirt(work, false))) litFace = true;
  }
  CloseStyleSlot(work, slot, 0, litFace);
}

bool SkyMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  const LightSet& lights = inputs.lights;
  if (!(lights.skyAbove.brightness > 0) && !(lights.skyBelow.brightness > 0)) return false;
  if (SkyOutOfSight(inputs.tree, inputs.settings)) return false;
  // Only scratch space: the count alone decides. The cheaper brightness and tree tests come first,
  // so the directions are built only if still needed.
  Vec3 skyward[kSkyDirections];
  if (lights.skyAbove.brightness > 0 && SkywardDirections(work.planeNormal, true, skyward) > 0) return true;
  return lights.skyBelow.brightness > 0 && SkywardDirections(work.planeNormal, false, skyward) > 0;
}

Status AddSkyLightToFace(const LightingInputs& inputs, FaceLightWork& work) {
  const LightSet& lights = inputs.lights;
  if (lights.skyAbove.brightness > 0) {
    // Asked before each dome, not within one. An interrupt at the second leaves the first dome's
    // light in work, so the face's values are then incomplete.
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSkyToFace(lights.skyAbove, true, inputs.tree, inputs.settings, work);
  }
  if (lights.skyBelow.brightness > 0) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSkyToFace(lights.skyBelow, false, inputs.tree, inputs.settings, work);
  }
  return Status();
}

// An upper bound that needs no face: with both domes it gives 128, though a point follows at most
// 64 lines, and it ignores fast mode and a tree without sky.
int64_t SkyLineTestsPerPoint(const LightSet& lights) {
  int64_t tests = 0;
  if (lights.skyAbove.brightness > 0) tests += kSkyDirections;
  if (lights.skyBelow.brightness > 0) tests += kSkyDirections;
  return tests;
}
