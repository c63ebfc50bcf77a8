#include "lighting/face_lightmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/signals.h"
#include "lighting/light_contribution.h"
#include "lighting/light_reach.h"
#include "lighting/sky_contribution.h"
#include "lighting/style_slot.h"

namespace {

// The light of one luxel: its sample, or with -extra the mean of its four
// samples taken before any clamping.
double LuxelValue(const FaceLightWork& work, bool extraSampling, int32_t slot, int32_t row, int32_t column) {
  const double* values = work.slotValues[slot];
  int32_t columns = work.luxelSpan[0] + 1;
  if (!extraSampling) return values[row * columns + column];
  int32_t width = 2 * columns;
  int32_t top = width * (2 * row) + 2 * column;
  int32_t bottom = width * (2 * row + 1) + 2 * column;
  return 0.25 * (((values[top] + values[top + 1]) + values[bottom]) + values[bottom + 1]);
}

// Clamps before truncating so that no out-of-range value reaches the integer
// conversion; NaN compares false both ways and would, so it counts as dark.
uint8_t LuxelByte(double value) {
  if (value > 255) value = 255;
  if (value < 0) value = 0;
  if (std::isnan(value)) value = 0;
  return static_cast<uint8_t>(value);
}

void StartEmpty(FaceLightmap& lightmap) {
  lightmap.marked = false;
  lightmap.styleWarnings = 0;
  std::memset(lightmap.styles, 255, sizeof lightmap.styles);
  lightmap.mapCount = 0;
  lightmap.luxelCount = 0;
  lightmap.brightness = 0;
  lightmap.gridLineTests = 0;
  lightmap.contributionLineTests = 0;
}

// A face with a minimum light gets a style-0 slot for it when it has none
// and a slot is free; without one the minimum has nowhere to go.
void OpenMinimumSlot(FaceLightWork& work) {
  if (SlotHolding(work, 0) >= 0 || work.usedSlots == MAX_STYLE_SLOTS) return;
  const int32_t slot = work.usedSlots;
  // The workspace comes from the face before: every sample is cleared.
  for (int32_t i = 0; i < work.pointCount; ++i) work.slotValues[slot][i] = 0;
  work.slotStyles[slot] = 0;
  work.usedSlots += 1;
}

// Every light of the face beyond its point lights, in their fixed order.
Status AddLightBeyondPoints(const LightingInputs& inputs, int32_t minimum, FaceLightWork& work) {
  const LightSet& lights = inputs.lights;
  for (const Sun& sun : lights.suns) {
    if (InterruptPending()) return Status::Interrupted();
    AddSunToFace(sun, inputs.tree, inputs.settings, work);
  }
  if (lights.skyAbove.brightness > 0) {
    if (InterruptPending()) return Status::Interrupted();
    AddSkyToFace(lights.skyAbove, true, inputs.tree, inputs.settings, work);
  }
  if (lights.skyBelow.brightness > 0) {
    if (InterruptPending()) return Status::Interrupted();
    AddSkyToFace(lights.skyBelow, false, inputs.tree, inputs.settings, work);
  }
  if (minimum > 0) OpenMinimumSlot(work);
  return Status();
}

}  // namespace

void PrepareFaceLightWork(const BspData& bsp, int32_t faceIndex, FaceLightWork& work) {
  // Every field starts at zero except the two big arrays, which are written
  // before they are read: a row of slotValues when its slot opens, a sample
  // point when the grid is placed. Clearing them would cost 50 KB per face.
  std::memset(&work.usedSlots, 0, offsetof(FaceLightWork, samplePoints) - offsetof(FaceLightWork, usedSlots));
  std::memset(&work.gridOrigin, 0, sizeof work - offsetof(FaceLightWork, gridOrigin));
  const BspFace& face = bsp.faces[faceIndex];
  work.faceIndex = faceIndex;
  work.face = &face;

  // The normal points to the face's visible side.
  const BspPlane& plane = bsp.planes[face.planeIndex];
  work.planeNormal = Vec3{plane.normal[0], plane.normal[1], plane.normal[2]};
  work.planeDist = plane.dist;
  if (face.side != 0) {
    work.planeNormal = Vec3{-work.planeNormal.x, -work.planeNormal.y, -work.planeNormal.z};
    work.planeDist = -work.planeDist;
  }
}

Status BuildFaceLightmap(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, FaceLightmap& lightmap) {
  const BspData& bsp = inputs.bsp;
  const LightSettings& settings = inputs.settings;
  StartEmpty(lightmap);

  const BspFace& face = bsp.faces[faceIndex];
  if (bsp.texInfos[face.texInfo].flags & TEX_SPECIAL) return Status();

  PrepareFaceLightWork(bsp, faceIndex, work);
  if (Status s = SetupTextureProjection(bsp, work); !s.ok()) return s;
  if (Status s = MeasureFaceExtents(bsp, work); !s.ok()) return s;
  // The grid and its line tests matter only where some light can give
  // something. Elsewhere the face keeps no points: every light then adds
  // nothing, as it would have at every point, and the warnings of a fifth
  // style cannot arise, since no light takes a slot.
  const LightSet& lights = inputs.lights;
  const int32_t minimum = lights.MinimumOf(faceIndex);
  if (settings.literalStepOrder || minimum > 0 ||
      (lights.HasSunOrSky() && SunOrSkyMayReachFace(lights, inputs.tree, settings, work)) ||
      AnyLightMayLightFace(lights, settings, work)) {
    PlaceSamplePoints(inputs.tree, settings, work);
  } else {
    work.pointCount = 0;
  }

  // In 64 bits: a face without edges has spans near -68748, whose product
  // overflows 32 bits. A negative span never comes from a real polygon and
  // would make the reservation negative.
  int64_t luxelCount64 = int64_t{work.luxelSpan[0] + 1} * (work.luxelSpan[1] + 1);
  if (luxelCount64 > MAX_SAMPLE_POINTS || work.luxelSpan[0] < 0 || work.luxelSpan[1] < 0) {
    return Status::Error("Bad lightmap size");
  }
  const int32_t luxelCount = static_cast<int32_t>(luxelCount64);
  // The extents already hold every face to this; the result has no room
  // for more.
  if (luxelCount > MAX_LUXELS) return Status::Error("Bad surface extents");

  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) work.slotStyles[k] = 255;
  work.usedSlots = 0;

  // Taken out of the loop: the compiler cannot know that the calls leave the
  // table alone, and this loop runs for every light on every face.
  const PointLight* pointLights = lights.points.data();
  const int32_t lightCount = static_cast<int32_t>(lights.points.size());
  const TraceTree& tree = inputs.tree;
  // A face under many lights in a deep tree can take minutes; Ctrl+C is
  // looked for within the face too, before every run of lights: a light
  // costs at most its luxels times the tree's depth, some milliseconds.
  constexpr int32_t kLightsBetweenLooks = 8;
  for (int32_t first = 0; first < lightCount; first += kLightsBetweenLooks) {
    if (InterruptPending()) return Status::Interrupted();
    const int32_t end = lightCount - first < kLightsBetweenLooks ? lightCount : first + kLightsBetweenLooks;
    for (int32_t e = first; e < end; ++e) AddLightToFace(pointLights[e], tree, settings, work);
  }
  if (Status s = AddLightBeyondPoints(inputs, minimum, work); !s.ok()) return s;
  lightmap.marked = true;
  lightmap.styleWarnings = work.styleWarnings;
  std::memcpy(lightmap.leftOutStyles, work.leftOutStyles,
              static_cast<size_t>(std::min(work.styleWarnings, kMostLightsOnAFace)));
  lightmap.gridLineTests = work.gridLineTests;
  lightmap.contributionLineTests = work.contributionLineTests;

  if (work.usedSlots == 0) return Status();

  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) lightmap.styles[k] = static_cast<uint8_t>(work.slotStyles[k]);
  lightmap.mapCount = work.usedSlots;
  lightmap.luxelCount = luxelCount;

  int32_t faceBrightness = 0;
  int32_t brightnessCount = 0;
  uint8_t* out = lightmap.bytes;
  for (int32_t k = 0; k < work.usedSlots; ++k) {
    if (work.slotStyles[k] == 255) return Status::Error("Wrote empty lightmap");
    // The minimum holds for the steady light only.
    const double least = work.slotStyles[k] == 0 ? static_cast<double>(minimum) : 0;
    for (int32_t t = 0; t <= work.luxelSpan[1]; ++t) {
      for (int32_t s = 0; s <= work.luxelSpan[0]; ++s) {
        double value = LuxelValue(work, settings.extraSampling, k, t, s);
        if (least > 0 && value < least) value = least;
        uint8_t luxel = LuxelByte(value);
        *out++ = luxel;
        faceBrightness += luxel;
        brightnessCount += 1;
      }
    }
  }
  lightmap.brightness = faceBrightness / brightnessCount;
  return Status();
}
