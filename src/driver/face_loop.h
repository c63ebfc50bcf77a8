#pragma once

#include <cstdint>

extern int32_t nextFace;         // next face to hand out
extern int32_t brightnessTotal;  // sum of faceBrightness over the faces lit so far

// Sets up the light-data store, lights every face, sets lightDataSize.
void LightAllFaces();
void RunOnWorkers(void (*worker)(int32_t workerNumber));
void FaceLoopWorker(int32_t workerNumber);
