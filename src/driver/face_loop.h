#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_data_store.h"

// What the face loop counts.
struct FaceLoopStatistics {
  int32_t nextFace = 0;         // next face to hand out; faceCount + 1 after the loop
  int32_t brightnessTotal = 0;  // sum of the brightness of the faces lit so far
  int64_t gridLineTests = 0;
  int64_t contributionLineTests = 0;
};

// Lights every face of bsp, on inputs.settings.threads threads, and stores
// its light maps in the map in index order: the faces' styles and
// lightOffset, the lighting table and its size. The inputs must read the
// same bsp; the loop writes only the faces' light fields and the lighting
// table, which the lighting never reads, so workers may go on reading the
// map while the calling thread stores. Reports through reporter, from the
// calling thread only: the notes around the loop, the progress bar, the
// face box, and the warnings of each face with their pauses.
Status LightAllFaces(const LightingInputs& inputs, BspData& bsp, Reporter& reporter, FaceLoopStatistics& statistics);

// Puts the lit face faceIndex of bsp into the map: its warnings (each with
// a line that says which face, where and which style, then its pause) and
// its mark on the screen first, then its styles, and its light maps at the
// next free place of the light data, which sets its lightOffset.
Status StoreFaceLightmap(const FaceLightmap& lightmap, BspData& bsp, int32_t faceIndex, LightDataStore& store,
                         Reporter& reporter);
