#include "lighting/face_lightmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "bsp/face_geometry.h"
#include "lighting/dirt_openness.h"
#include "lighting/light_kinds.h"
#include "lighting/minimum_light.h"
#include "lighting/style_slot.h"
#include "lighting/surface_light.h"

double LuxelMean(const FaceLightWork& work, bool extraSampling, const double* values, int32_t row, int32_t column) {
  int32_t columns = work.luxelSpan[0] + 1;
  if (!extraSampling) return values[row * columns + column];
  int32_t width = 2 * columns;
  int32_t top = width * (2 * row) + 2 * column;
  int32_t bottom = width * (2 * row + 1) + 2 * column;
  return 0.25 * (((values[top] + values[top + 1]) + values[bottom]) + values[bottom + 1]);
}

namespace {

double LuxelValue(const FaceLightWork& work, bool extraSampling, int32_t slot, int32_t channel, int32_t row,
                  int32_t column) {
  return LuxelMean(work, extraSampling, ChannelRow(work, slot, channel), row, column);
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
  lightmap.counts = FaceCounts{};
  std::memset(lightmap.styles, 255, sizeof lightmap.styles);
  lightmap.mapCount = 0;
  lightmap.luxelCount = 0;
  lightmap.channelCount = 1;
  lightmap.brightness = 0;
}

// The face's projection and extents: what its grid and its luxels follow.
Status MeasureFace(const BspData& bsp, int32_t faceIndex, FaceLightWork& work) {
  PrepareFaceLightWork(bsp, faceIndex, work);
  if (Status s = SetupTextureProjection(bsp, work); !s.ok()) return s;
  return MeasureFaceExtents(bsp, work);
}

// The face measured where the file stores it, since its luxels follow its
// texture coordinates there, and moved to where its model stands: the grid
// and the plane go with it, and with them every sample point, line test and
// distance to a light.
Status MeasureFaceWhereItStands(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work) {
  if (Status s = MeasureFace(inputs.bsp, faceIndex, work); !s.ok()) return s;
  if (inputs.lights.faceOffset.empty()) return Status();
  const Vec3 offset = inputs.lights.OffsetOf(faceIndex);
  Vec3AddScaled(work.gridOrigin, 1, offset, work.gridOrigin);
  work.planeDist += Vec3Dot(work.planeNormal, offset);
  return Status();
}

// The luxels of the measured face; fails where its light map could not be
// stored.
Status LuxelCountOf(const FaceLightWork& work, int32_t* luxelCount) {
  // In 64 bits: a face without edges has spans near -68748, whose product
  // overflows 32 bits. A negative span never comes from a real polygon and
  // would make the reservation negative.
  int64_t luxelCount64 = int64_t{work.luxelSpan[0] + 1} * (work.luxelSpan[1] + 1);
  if (luxelCount64 > MAX_SAMPLE_POINTS || work.luxelSpan[0] < 0 || work.luxelSpan[1] < 0) {
    return Status::Error("Bad lightmap size");
  }
  *luxelCount = static_cast<int32_t>(luxelCount64);
  // The extents already hold every face to this; the result has no room
  // for more.
  if (*luxelCount > MAX_LUXELS) return Status::Error("Bad surface extents");
  return Status();
}

// Lights the sample points of a face that is no special surface: every
// light of the map in its fixed order, each into its style's slot.
Status LightSamples(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, int32_t* luxelCount) {
  const LightSettings& settings = inputs.settings;
  if (Status s = MeasureFaceWhereItStands(inputs, faceIndex, work); !s.ok()) return s;
  work.channelCount = inputs.lights.channelCount;
  // The grid and its line tests matter only where some light can give
  // something. Elsewhere the face keeps no points: every light then adds
  // nothing, as it would have at every point, and the warnings of a fifth
  // style cannot arise, since no light takes a slot.
  // The kinds are asked from the last: the floors (the glow, the minimum)
  // answer from a table at once, the point lights only after a look at
  // every light, and one yes is enough.
  const std::span<const LightKind> kinds = LightKinds();
  bool mayBeLit = inputs.reference.literalStepOrder;
  for (auto kind = kinds.rbegin(); kind != kinds.rend() && !mayBeLit; ++kind) {
    mayBeLit = kind->mayLightFace(inputs, work);
  }
  if (mayBeLit) {
    PlaceSamplePoints(inputs.tree, settings, work);
    MeasureOpenness(inputs.lights.dirt, inputs.tree, settings, work);
  } else {
    work.pointCount = 0;
  }
  if (Status s = LuxelCountOf(work, luxelCount); !s.ok()) return s;

  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) work.slotStyles[k] = 255;
  work.usedSlots = 0;
  for (const LightKind& kind : kinds) {
    if (Status s = kind.addToFace(inputs, work); !s.ok()) return s;
  }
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
  const LitPlane lit = LitPlaneOf(bsp, face);
  work.planeNormal = lit.normal;
  work.planeDist = lit.dist;
}

namespace {

// The light-map bytes of a face whose slots hold the light values of each
// luxel (valueOf(k, c, t, s) gives channel c of slot k's): the bounced light
// joins the steady slot, then the minimum, then the cut to 0..255, each
// channel by itself.
template <typename ValueOf>
Status FormLightmapBytes(const LightingInputs& inputs, int32_t faceIndex, const int32_t* slotStyles,
                         int32_t usedSlots, const int32_t luxelSpan[2], ValueOf valueOf, FaceLightmap& lightmap) {
  const int32_t luxelCount = (luxelSpan[0] + 1) * (luxelSpan[1] + 1);
  const int32_t channels = inputs.lights.channelCount > 1 ? inputs.lights.channelCount : 1;
  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) lightmap.styles[k] = static_cast<uint8_t>(slotStyles[k]);
  lightmap.mapCount = usedSlots;
  lightmap.luxelCount = luxelCount;
  lightmap.channelCount = channels;

  int32_t faceBrightness = 0;
  int32_t brightnessCount = 0;
  uint8_t* out = lightmap.bytes;
  for (int32_t k = 0; k < usedSlots; ++k) {
    if (slotStyles[k] == 255) return Status::Error("Wrote empty lightmap");
    // The minimum and the bounced light join the steady light only; a
    // glowing face is raised in its light's style.
    const bool steady = slotStyles[k] == 0;
    double least[kColourChannels];
    GlowFloorOf(inputs.lights, inputs.settings, faceIndex, slotStyles[k], least);
    RaiseToMinimum(inputs.lights, faceIndex, slotStyles[k], channels, least);
    const float* added[kColourChannels];
    for (int32_t c = 0; c < channels; ++c) {
      added[c] = steady && inputs.bounce != nullptr ? inputs.bounce->TotalOf(faceIndex, c) : nullptr;
    }
    for (int32_t t = 0; t <= luxelSpan[1]; ++t) {
      for (int32_t s = 0; s <= luxelSpan[0]; ++s) {
        uint8_t largest = 0;
        for (int32_t c = 0; c < channels; ++c) {
          double value = valueOf(k, c, t, s);
          if (added[c] != nullptr) value += added[c][t * (luxelSpan[0] + 1) + s];
          if (least[c] > 0 && value < least[c]) value = least[c];
          const uint8_t luxel = LuxelByte(value);
          *out++ = luxel;
          largest = std::max(largest, luxel);
        }
        faceBrightness += largest;
        brightnessCount += 1;
      }
    }
  }
  lightmap.brightness = faceBrightness / brightnessCount;
  return Status();
}

// The face's light maps from the direct light the first round of bounced
// light kept, with a steady slot opened for the bounced light (or the
// minimum) where the face has none and one is free.
Status FinishKeptFaceLightmap(const LightingInputs& inputs, int32_t faceIndex, const DirectFaceLight& kept,
                              FaceLightmap& lightmap) {
  const BounceSurface& surface = inputs.bounce->surfaces[static_cast<size_t>(faceIndex)];
  lightmap.marked = true;
  lightmap.counts = kept.counts;
  int32_t styles[MAX_STYLE_SLOTS];
  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) styles[k] = kept.slotStyles[k];
  int32_t used = kept.usedSlots;
  bool steadyHeld = false;
  for (int32_t k = 0; k < used; ++k) steadyHeld = steadyHeld || styles[k] == 0;
  // A slot opened here holds no direct light.
  int32_t openedSlot = -1;
  if (!steadyHeld && used < MAX_STYLE_SLOTS && inputs.bounce->Reaches(faceIndex)) {
    openedSlot = used;
    styles[used++] = 0;
  }
  if (used == 0) return Status();
  const int32_t span[2] = {surface.columns - 1, surface.rows - 1};
  const BouncedLight& bounce = *inputs.bounce;
  return FormLightmapBytes(
      inputs, faceIndex, styles, used, span,
      [&](int32_t k, int32_t c, int32_t t, int32_t s) {
        return k == openedSlot ? 0.0 : bounce.KeptSlot(faceIndex, k, c)[t * surface.columns + s];
      },
      lightmap);
}

}  // namespace

Status BuildFaceLightmap(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, FaceLightmap& lightmap) {
  const BspData& bsp = inputs.bsp;
  const LightSettings& settings = inputs.settings;
  StartEmpty(lightmap);

  const BspFace& face = bsp.faces[faceIndex];
  if (bsp.texInfos[face.texInfo].flags & TEX_SPECIAL) return Status();
  if (inputs.bounce != nullptr) {
    if (const DirectFaceLight* kept = inputs.bounce->DirectOf(faceIndex)) {
      return FinishKeptFaceLightmap(inputs, faceIndex, *kept, lightmap);
    }
  }

  int32_t luxelCount = 0;
  if (Status s = LightSamples(inputs, faceIndex, work, &luxelCount); !s.ok()) return s;
  lightmap.marked = true;
  lightmap.counts = work.counts;

  if (work.usedSlots == 0) return Status();
  return FormLightmapBytes(
      inputs, faceIndex, work.slotStyles, work.usedSlots, work.luxelSpan,
      [&](int32_t k, int32_t c, int32_t t, int32_t s) { return LuxelValue(work, settings.extraSampling, k, c, t, s); },
      lightmap);
}

Status KeepDirectLight(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, BouncedLight& bounce) {
  int32_t luxelCount = 0;
  if (Status s = LightSamples(inputs, faceIndex, work, &luxelCount); !s.ok()) return s;
  DirectFaceLight& kept = bounce.direct[static_cast<size_t>(faceIndex)];
  kept.usedSlots = work.usedSlots;
  for (int32_t k = 0; k < MAX_STYLE_SLOTS; ++k) kept.slotStyles[k] = work.slotStyles[k];
  kept.counts = work.counts;
  const int32_t columns = work.luxelSpan[0] + 1;
  for (int32_t c = 0; c < bounce.channelCount; ++c) {
    float* received = bounce.ReceivedOf(faceIndex, c);
    std::fill(received, received + luxelCount, 0.0f);
    for (int32_t k = 0; k < work.usedSlots; ++k) {
      double* slot = bounce.KeptSlot(faceIndex, k, c);
      for (int32_t t = 0; t <= work.luxelSpan[1]; ++t) {
        for (int32_t s = 0; s < columns; ++s) {
          const double value = LuxelValue(work, inputs.settings.extraSampling, k, c, t, s);
          slot[t * columns + s] = value;
          // Light only ever adds; what is no number counts as dark, as it
          // does in the light map.
          if (work.slotStyles[k] == 0) received[t * columns + s] = value > 0 ? static_cast<float>(value) : 0.0f;
        }
      }
    }
  }
  kept.kept = true;
  return Status();
}

Status PlaceFaceSamplePoints(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work,
                             int32_t* luxelCount, bool withOpenness) {
  if (Status s = MeasureFaceWhereItStands(inputs, faceIndex, work); !s.ok()) return s;
  work.channelCount = inputs.lights.channelCount;
  PlaceSamplePoints(inputs.tree, inputs.settings, work);
  if (withOpenness) MeasureOpenness(inputs.lights.dirt, inputs.tree, inputs.settings, work);
  return LuxelCountOf(work, luxelCount);
}

Status MeasureFaceLuxels(const BspData& bsp, int32_t faceIndex, FaceLightWork& work, int32_t* luxelCount) {
  if (Status s = MeasureFace(bsp, faceIndex, work); !s.ok()) return s;
  return LuxelCountOf(work, luxelCount);
}
