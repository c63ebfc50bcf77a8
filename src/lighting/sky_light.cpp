#include "lighting/sky_light.h"

#include <cstdint>

#include "lighting/sky_directions.h"
#include "lighting/style_slot.h"

namespace {

// Without -fast on a map without sky, nothing can be lit: the light still
// takes its place among the slots (and the warning of a fifth style), but
// no line is tested.
bool SkyOutOfSight(const TraceTree& tree, const LightSettings& settings) { return !settings.fastScan && !tree.anySky; }

bool SeesSky(const TraceTree& tree, bool fastScan, const Vec3& point, const Vec3& direction) {
  if (fastScan) return true;
  Vec3 far;
  Vec3AddScaled(point, kSkyReach, direction, far);
  return SegmentMeetsSky(tree, point, far);
}

bool FacesAnyOf(const std::vector<Vec3>& directions, const Vec3& normal) {
  for (const Vec3& direction : directions) {
    if (Vec3Dot(direction, normal) > 0) return true;
  }
  return false;
}

// The directions about the face's normal that lead to the sky's side.
int32_t SkywardDirections(const Vec3& normal, bool upward, Vec3 skyward[kSkyDirections]) {
  Vec3 directions[kSkyDirections];
  HemisphereAbout(normal, directions);
  int32_t count = 0;
  for (const Vec3& direction : directions) {
    if (upward ? direction.z > 0 : direction.z < 0) skyward[count++] = direction;
  }
  return count;
}

}  // namespace

bool SunOrSkyMayLightFace(const LightSet& lights, const TraceTree& tree, const LightSettings& settings,
                          const FaceLightWork& work) {
  if (SkyOutOfSight(tree, settings)) return false;
  for (const Sun& sun : lights.suns) {
    if (FacesAnyOf(sun.towardSun, work.planeNormal)) return true;
  }
  Vec3 skyward[kSkyDirections];
  if (lights.skyAbove.brightness > 0 && SkywardDirections(work.planeNormal, true, skyward) > 0) return true;
  return lights.skyBelow.brightness > 0 && SkywardDirections(work.planeNormal, false, skyward) > 0;
}

void AddSunToFace(const Sun& sun, const TraceTree& tree, const LightSettings& settings, FaceLightWork& work) {
  // A face that turns away from every direction of the disc gets nothing and
  // asks for no slot, as a light behind the face's plane.
  if (!FacesAnyOf(sun.towardSun, work.planeNormal)) return;

  const StyleSlot slot = OpenStyleSlot(work, sun.style);
  if (slot.index < 0 || SkyOutOfSight(tree, settings)) return;
  // The face is flat: each direction meets every point at the same cosine,
  // and only those it faces are followed.
  struct Facing {
    Vec3 direction;
    double value;  // brightness times the cosine
  };
  Facing facing[kSunDiscDirections];
  int32_t facingCount = 0;
  for (const Vec3& direction : sun.towardSun) {
    const double cosine = Vec3Dot(direction, work.planeNormal);
    if (cosine > 0) facing[facingCount++] = Facing{direction, sun.brightness * cosine};
  }
  const double count = static_cast<double>(sun.towardSun.size());
  const bool dirty = DarkenedByDirt(work, sun.dirtExempt);
  bool litFace = false;
  for (int32_t i = 0; i < work.pointCount; ++i) {
    double sum = 0;
    for (int32_t d = 0; d < facingCount; ++d) {
      if (!settings.fastScan) work.counts.contributionLineTests += 1;
      if (SeesSky(tree, settings.fastScan, work.samplePoints[i], facing[d].direction)) sum += facing[d].value;
    }
    const double value = (sum / count) * settings.scale;
    if (AddToSample(work, slot.index, i, value, sun.colour, dirty)) litFace = true;
  }
  CloseStyleSlot(work, slot, sun.style, litFace);
}

void AddSkyToFace(const SkyDome& sky, bool upward, const TraceTree& tree, const LightSettings& settings,
                  FaceLightWork& work) {
  // Only the directions on the sky's side count; the others see the ground
  // (or the sky of the other dome).
  Vec3 skyward[kSkyDirections];
  const int32_t skywardCount = SkywardDirections(work.planeNormal, upward, skyward);
  if (skywardCount == 0) return;

  const StyleSlot slot = OpenStyleSlot(work, 0);
  if (slot.index < 0 || SkyOutOfSight(tree, settings)) return;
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

int64_t SunAndSkyLineTestsPerPoint(const LightSet& lights) {
  int64_t tests = 0;
  for (const Sun& sun : lights.suns) tests += static_cast<int64_t>(sun.towardSun.size());
  if (lights.skyAbove.brightness > 0) tests += kSkyDirections;
  if (lights.skyBelow.brightness > 0) tests += kSkyDirections;
  return tests;
}

bool SunsAndSkyMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  return inputs.lights.HasSunOrSky() && SunOrSkyMayLightFace(inputs.lights, inputs.tree, inputs.settings, work);
}

Status AddSunsAndSkyToFace(const LightingInputs& inputs, FaceLightWork& work) {
  const LightSet& lights = inputs.lights;
  for (const Sun& sun : lights.suns) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSunToFace(sun, inputs.tree, inputs.settings, work);
  }
  if (lights.skyAbove.brightness > 0) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSkyToFace(lights.skyAbove, true, inputs.tree, inputs.settings, work);
  }
  if (lights.skyBelow.brightness > 0) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSkyToFace(lights.skyBelow, false, inputs.tree, inputs.settings, work);
  }
  return Status();
}
