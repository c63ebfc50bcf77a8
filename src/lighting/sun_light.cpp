#include "lighting/sun_light.h"

#include <cstdint>
#include <vector>

#include "lighting/sky_directions.h"
#include "lighting/sky_light.h"
#include "lighting/style_slot.h"

namespace {

bool FacesAnyOf(const std::vector<Vec3>& directions, const Vec3& normal) {
  for (const Vec3& direction : directions) {
    if (Vec3Dot(direction, normal) > 0) return true;
  }
  return false;
}

}  // namespace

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

bool SunsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work) {
  if (inputs.lights.suns.empty() || SkyOutOfSight(inputs.tree, inputs.settings)) return false;
  for (const Sun& sun : inputs.lights.suns) {
    if (FacesAnyOf(sun.towardSun, work.planeNormal)) return true;
  }
  return false;
}

Status AddSunsToFace(const LightingInputs& inputs, FaceLightWork& work) {
  for (const Sun& sun : inputs.lights.suns) {
    if (inputs.interrupt.Pending()) return Status::Interrupted();
    AddSunToFace(sun, inputs.tree, inputs.settings, work);
  }
  return Status();
}

int64_t SunLineTestsPerPoint(const LightSet& lights) {
  int64_t tests = 0;
  for (const Sun& sun : lights.suns) tests += static_cast<int64_t>(sun.towardSun.size());
  return tests;
}
