#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "camera.h"

// For every pixel, the nearest face of the world model seen through it.
struct FaceBuffer {
  int width;
  int height;
  std::vector<int32_t> faceAt;  // face index, or -1 where no face is seen
  std::vector<double> depth;    // distance along the camera's forward axis
};

constexpr int32_t NO_FACE = -1;

// Draws the faces of model 0 of bsp that look into open space (see
// FaceLooksIntoOpenSpace) and turn their visible side to the camera, nearest
// face winning.
FaceBuffer RasterizeWorld(const BspData& bsp, const CameraFrame& frame, int width, int height);

// Draws one face into the buffer (used by RasterizeWorld; open for tests).
void RasterizeFace(const BspData& bsp, const CameraFrame& frame, int32_t faceIndex, FaceBuffer& buffer);
