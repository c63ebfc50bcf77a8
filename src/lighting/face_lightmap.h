#pragma once

#include <cstdint>

extern int32_t faceBrightness;   // average byte of the face lit last; 0 without light data
extern int32_t brightnessCount;  // bytes written for the current face

struct FaceLightWork;

// Readies the workspace for a face: cleared, with the face and its plane
// turned to the face's visible side.
void PrepareFaceLightWork(FaceLightWork& work, int32_t faceIndex);

// Lights one face and stores its light maps in the light-data area.
void BuildFaceLightmap(int32_t faceIndex);
