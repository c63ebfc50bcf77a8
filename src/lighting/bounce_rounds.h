#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/status.h"
#include "lighting/bounced_light.h"
#include "lighting/face_light_work.h"
#include "lighting/face_lightmap.h"

// The directions along which a sample point looks for the faces it sees.
constexpr int kBounceDirections = 64;

// Readies the tables for the faces of bsp: each face that is no special
// surface and whose light map could be stored gets its luxels (and, with
// dirt, its sample points' openness: four a luxel with -extra); the faces
// are filed so that a line walked through tree can find them; the faces in
// the file's order get room to keep their lines while their bytes stay
// within keptLineBudget.
// Fails as the face loop would on the first face whose light map could not
// be stored, so that a run bound to fail does not light every round first.
// Throws std::bad_alloc.
Status LayOutBouncedLight(const BspData& bsp, const TraceTree& tree, const LightSet& lights,
                          const LightSettings& settings, BouncedLight& bounce,
                          int64_t keptLineBudget = kKeptLineBudget);

// The first round of a face: the steady light it receives directly, as its
// light map would have it (inputs carry no bounced light).
Status ReceiveDirectLight(const LightingInputs& inputs, int32_t face, FaceLightWork& work, BouncedLight& bounce);

// A round of bounced light for a face: every sample point looks along a
// quarter of kBounceDirections directions spread by the cosine over the half
// space in front of the face (each standing for the same share of what
// arrives from an evenly bright surrounding; each block of 2 x 2 points
// shares all of them), follows each to the first solid it meets or the
// nearer face of a brush model, and takes what the face there reflects at
// that point, interpolated between its luxels. The mean over its
// directions, smoothed over the points around it, is what the point
// receives. A face with room for its lines keeps what each found the first
// time and later takes what the same luxels reflect then, without following
// them again. Under -fast no line is followed: every luxel receives the mean
// of what all luxels reflect, weighted by area.
Status ReceiveBouncedLight(const LightingInputs& inputs, int32_t face, FaceLightWork& work, BouncedLight& bounce);

// Ends a round: each luxel reflects reflectance times what it received, and
// after a round of bounced light (not the first, direct one) what it
// received joins its total.
void EndBounceRound(BouncedLight& bounce, double reflectance, bool bouncedRound);
