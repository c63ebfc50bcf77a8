#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/interrupt_check.h"
#include "common/status.h"
#include "lighting/bounced_light.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/reference_switches.h"
#include "lighting/trace_tree.h"

// The largest light map: a face's extents span at most 17 steps of 16
// texture units on each axis, or it is refused before its light is formed.
constexpr int MAX_LUXELS = 18 * 18;

// The light of one face, ready to be stored in the map. Kept small: the face
// loop holds thousands of them at once.
struct FaceLightmap {
  // The face is no special surface: it leaves its mark on the screen.
  bool marked;
  uint8_t styles[MAX_STYLE_SLOTS];  // of each light map; 255 for the free places
  int32_t mapCount;                 // light maps, one per style; 0 for a face without light data
  int32_t luxelCount;               // luxels in each light map
  // Bytes of each luxel: 1, its grey, when every light of the map is
  // white; else kColourChannels, its red, green and blue.
  int32_t channelCount;
  // The average over all the luxels of their largest channel, rounded down;
  // 0 without light data.
  int32_t brightness;
  // What lighting it counted: the face loop warns about each light left out
  // for want of a fifth style slot, naming its style, and adds up the line
  // tests.
  FaceCounts counts;
  // mapCount light maps one after the other, each row by row, each luxel
  // its channelCount bytes.
  uint8_t bytes[MAX_STYLE_SLOTS * MAX_LUXELS * kColourChannels];

  // The luxels of all its light maps: the bytes it takes in the grey light
  // data.
  int32_t byteCount() const { return mapCount * luxelCount; }
};

// Readies the workspace for a face: cleared, with the face and its plane
// turned to the face's visible side.
void PrepareFaceLightWork(const BspData& bsp, int32_t faceIndex, FaceLightWork& work);

// Lights one face into lightmap, using work as its workspace: the sample
// grid, every light's contribution, and the light-map bytes. Fails on a
// face whose geometry or texture mapping cannot be lit; Interrupted when
// the inputs' interrupt is pending while its lights are added.
Status BuildFaceLightmap(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, FaceLightmap& lightmap);

// Lights a face that is no special surface and keeps its direct light in
// bounce (sized by LayOutBouncedLight): every slot's value of each luxel as
// BuildFaceLightmap forms it before the bounced light, the minimum and the
// cut to 0..255, and its steady light (0 where it has none) as what the
// face receives in the first round. A BuildFaceLightmap given bounce then
// forms the face's light maps from what is kept.
Status KeepDirectLight(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work, BouncedLight& bounce);

// The face's projection and extents, and its luxels; fails where
// BuildFaceLightmap would fail before any light is added.
Status MeasureFaceLuxels(const BspData& bsp, int32_t faceIndex, FaceLightWork& work, int32_t* luxelCount);

// The face measured and its grid of sample points placed, as the lighting
// places it, with no light added yet, and with dirt their openness unless
// withOpenness is false.
Status PlaceFaceSamplePoints(const LightingInputs& inputs, int32_t faceIndex, FaceLightWork& work,
                             int32_t* luxelCount, bool withOpenness);

// The light of one luxel from the values of its samples: its sample, or
// with -extra the mean of its four samples, taken before any clamping.
double LuxelMean(const FaceLightWork& work, bool extraSampling, const double* values, int32_t row, int32_t column);
