#pragma once

#include <cstdint>

#include "lighting/face_light_work.h"
#include "lighting/light_set.h"
#include "lighting/light_settings.h"
#include "lighting/trace_tree.h"

// The openness of a sample point whose cosine-weighted share of the half
// space in front of it is occluded by occlusion (0 to 1, near walls counting
// more than far ones): 1 - min(scale x occlusion, 1), raised to the power
// gain; exactly 1 where nothing is occluded.
double OpennessOf(const DirtSettings& dirt, double occlusion);

// With dirt on and without -fast, finds the openness of every sample point
// and sets work.dirtOn. From each point it looks along the sky's directions
// about the face's normal, each up to the dirt depth (after -dist), and a
// direction that meets solid after the share f of that depth occludes
// 1 - f: a wall touching the point occludes fully, one at the depth not at
// all. The occlusion is the mean over the directions.
void MeasureOpenness(const DirtSettings& dirt, const TraceTree& tree, const LightSettings& settings,
                     FaceLightWork& work);

// The line tests a sample point needs for its openness: one for each of
// dirt's directions, when dirt is on.
int64_t DirtLineTestsPerPoint(const DirtSettings& dirt);
