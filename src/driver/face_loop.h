#pragma once

#include <cstdint>

#include "bsp/bsp_data.h"
#include "common/reporter.h"
#include "common/status.h"
#include "driver/face_loop_view.h"
#include "lighting/face_lightmap.h"

// What the face loop counts.
struct FaceLoopStatistics {
  int32_t nextFace = 0;         // next face to hand out; faceCount + 1 after the loop
  int32_t brightnessTotal = 0;  // sum of the brightness of the faces lit so far
  int64_t gridLineTests = 0;
  int64_t contributionLineTests = 0;
};

// Lights every face of bsp, on at most threads threads, and stores
// its light maps in the map in index order: the faces' styles and
// lightOffset, the lighting table and its size. The inputs must read the
// same bsp; the loop writes only the faces' light fields and the lighting
// table, which the lighting never reads, so workers may go on reading the
// map while the calling thread stores. Reports through reporter, from the
// calling thread only: the notes around the loop, the progress bar, and the
// warnings of each face with their pauses; shows the face box and each
// face's mark on view, from the calling thread too.
Status LightAllFaces(const LightingInputs& inputs, int32_t threads, BspData& bsp, Reporter& reporter,
                     FaceLoopView& view, FaceLoopStatistics& statistics);
