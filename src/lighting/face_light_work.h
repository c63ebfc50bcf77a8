#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/status.h"
#include "common/vec3.h"
#include "lighting/light_colour.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"

constexpr int MAX_SAMPLE_POINTS = 1296;  // 36 x 36: the -extra grid of an 18 x 18 light map
constexpr int MAX_STYLE_SLOTS = 4;
// Light styles are 0 to 254 (255 marks a free slot): a count for each fits
// in this many.
constexpr int kStyleCount = 256;

// What lighting one face counted, carried from its workspace to its result
// (and, with bounced light, kept between them) as one record. A plain type,
// as the workspace is: FaceCounts{} starts it at zero.
struct FaceCounts {
  // Lights that found all four style slots taken by other styles; each is
  // left out of the face and warned about. leftOutOfStyle counts them by
  // their style and is read only while styleWarnings is above 0.
  int32_t styleWarnings;
  int32_t leftOutOfStyle[kStyleCount];
  // Line tests made for this face: while the grid is placed, and while the
  // lights add their contributions.
  int64_t gridLineTests;
  int64_t contributionLineTests;
};

// The workspace of one face's lighting, cleared before every face.
struct FaceLightWork {
  // Each slot's value at every sample point, one row per channel: channel c
  // of slot k is row c x MAX_STYLE_SLOTS + k (ChannelRow), so that the first
  // MAX_STYLE_SLOTS rows are the one channel of light that is all white.
  double slotValues[kColourChannels * MAX_STYLE_SLOTS][MAX_SAMPLE_POINTS];
  int32_t usedSlots;
  // The channels the lights add to: 1, or kColourChannels when some light
  // of the map is coloured (0, as cleared, counts as 1).
  int32_t channelCount;
  double planeDist;   // negated for faces on the back of their plane
  Vec3 planeNormal;   // points to the lit side
  int32_t pointCount;
  Vec3 samplePoints[MAX_SAMPLE_POINTS];
  // How open the half space in front of each sample point is, 0 to 1: every
  // light that dirt darkens is multiplied by it. Filled only where dirtOn is
  // set, once the points are placed.
  double openness[MAX_SAMPLE_POINTS];
  Vec3 gridOrigin;    // texture coordinates (0, 0), one unit in front of the plane
  Vec3 texAxes[2];
  Vec3 planeAxes[2];  // in-plane displacement raising s (t) by one unit
  double coordLow[2];
  double coordHigh[2];
  int32_t luxelOrigin[2];
  int32_t luxelSpan[2];
  int32_t slotStyles[MAX_STYLE_SLOTS];  // 255 marks a free slot
  int32_t faceIndex;
  const BspFace* face;
  // Dirt is on, -fast is not, and openness holds every sample point's.
  bool dirtOn;
  // Cleared with the rest: no light is left out and no line tested yet.
  FaceCounts counts;
};

// The row of channel c of slot k.
inline double* ChannelRow(FaceLightWork& work, int32_t slot, int32_t channel) {
  return work.slotValues[channel * MAX_STYLE_SLOTS + slot];
}
inline const double* ChannelRow(const FaceLightWork& work, int32_t slot, int32_t channel) {
  return work.slotValues[channel * MAX_STYLE_SLOTS + slot];
}
inline int32_t ChannelsOf(const FaceLightWork& work) { return work.channelCount > 1 ? work.channelCount : 1; }

// The smallest and largest s and t texture coordinates over the face's
// vertices, each computed in double from the file's single-precision values.
// The start values 999999 and -99999 are not symmetric on purpose; a face
// without edges keeps both. False when a coordinate is not a finite number.
bool MeasureTextureBounds(const BspData& bsp, const BspFace& face, double low[2], double high[2]);

// The face's luxel grid from its texture bounds: the first luxel and the
// number of steps of 16 texture units on each axis. False when the grid lies
// beyond what an int32 can index.
bool LuxelGridOf(const double low[2], const double high[2], int32_t origin[2], int64_t span[2]);

Status SetupTextureProjection(const BspData& bsp, FaceLightWork& work);
Status MeasureFaceExtents(const BspData& bsp, FaceLightWork& work);
void PlaceSamplePoints(const TraceTree& tree, const LightSettings& settings, FaceLightWork& work);
