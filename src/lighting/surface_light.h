#pragma once

#include <cstdint>

#include "common/interrupt_check.h"
#include "common/status.h"
#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/lighting_inputs.h"
#include "lighting/trace_tree.h"

// Surface lights and their glowing faces: where the light of the faces that
// glow can reach a face, what it adds to the face's sample points, the
// glowing faces' own brightness, and what that costs in line tests. The
// emitters and their clusters are placed by surface_emitters.h and
// surface_clusters.h.

// A face whose every sample point takes at most this many emitters and
// clusters of a light by the tree of clusters (each with its line test)
// takes them; a face where some point would take more sees glowing faces
// over much of its view, and its points take the near emitters and the far
// directions instead. Above the kSurfaceDirections / 4 lines a point
// follows there, so that a face turns to the directions only where they
// cost fewer line tests than the clusters would.
constexpr int32_t kMostClusterTerms = 160;
// Those points take the emitters whose centroids lie nearer than
// kNearFull exactly (a piece of 32 seen from there fills a third of the
// view or more), those beyond kNearReach by the directions, and those
// between partly each way, the exact part falling evenly with the
// distance.
constexpr double kNearFull = 32;
constexpr double kNearReach = 96;
// The far directions of such a face: each stands for 1 / this of a
// point's cosine-weighted view; each point follows a quarter of them.
constexpr int32_t kSurfaceDirections = 256;
// A line's stop in solid lies on the face it met, to the rounding of the
// walk's single precision; a glowing piece this far beyond it still counts.
constexpr double kStopSlack = 1;

// False only when no emitter of the light can give anything to any sample
// point of the face, wherever the grid places it: each emitter's piece lies
// on or behind the face's plane, or every point lies on or behind the
// glowing face's plane. Needs the projection and the extents of the face,
// not its sample points. Only such a light asks for a style slot on the
// face.
bool SurfaceLightMayLightFace(const SurfaceLight& light, const LightSettings& settings, const FaceLightWork& work);

// Adds a surface light to every sample point of the face, for each of its
// templates in order: L times the view factor from the point to the glowing
// faces it sees, summed over their emitters (each, from afar, share x 1024
// x cos a x cos b / (pi r^2), r after -dist; near its piece, the piece's
// own view factor; a far cluster of them as one; on a face that would take
// too many clusters, the near pieces and the far directions), times
// -scale, unless it is exempt the point's openness, and each channel's
// part of the template's colour. Each template counts as one light for the style slots
// and the warning of a fifth style. Interrupted when interrupt is pending
// between sample points.
Status AddSurfaceLightToFace(const SurfaceLight& light, const TraceTree& tree, const LightSettings& settings,
                             const InterruptCheck& interrupt, FaceLightWork& work);

// The line tests a sample point may need from the surface lights: one for
// each emitter at most, and for a light of many emitters the directions and
// the clusters a face may take before it turns to them.
int64_t SurfaceLightLineTestsPerPoint(const LightSet& lights);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// some surface light may light the face, and every surface light added in
// order, Ctrl+C looked for before each.
bool SurfaceLightsMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddSurfaceLightsToFace(const LightingInputs& inputs, FaceLightWork& work);

// A glowing face is as bright as the surface lights that name its texture:
// each channel of each of its luxels is raised to the light's level times
// that channel's part of its colour (times -scale), in the light's style,
// after all its other light and before the cut. The raise is the face's own
// brightness, not light it receives, so the bounced light does not reflect
// it: the face already sends its light out through its emitters.

// Gives each surface light that glows on the face its style's slot, by the
// rule of every light: a new slot is kept only where the glow lifts the
// luxels above 1; with four other styles taken, the light is left out.
void OpenGlowSlots(const LightSet& lights, const LightSettings& settings, FaceLightWork& work);

// What the glow raises each channel of a luxel of slot style on face to;
// all 0 where nothing glows there in that style.
void GlowFloorOf(const LightSet& lights, const LightSettings& settings, int32_t face, int32_t style,
                 double floor[kColourChannels]);

// The kind's entries in the face's order of kinds (light_kinds.h): whether
// the face glows, and its glow's slots opened.
bool GlowMayLightFace(const LightingInputs& inputs, const FaceLightWork& work);
Status AddGlowToFace(const LightingInputs& inputs, FaceLightWork& work);
