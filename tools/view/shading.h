#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_data.h"
#include "camera.h"
#include "light_sampling.h"
#include "lit_faces.h"
#include "rasterizer.h"
#include "unlit_faces.h"

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Special faces never carry light data, so their tint cannot pass for a lit
// surface; UNLIT_TINT marks the other faces without light data when they are
// asked to be told apart (UnlitFaces::MARKED). The background differs from
// all of them and from black.
constexpr Rgb BACKGROUND_COLOR = {12, 16, 40};
constexpr Rgb SPECIAL_TINT = {0, 112, 128};
constexpr Rgb UNLIT_TINT = {128, 32, 128};

// The world point of the face seen through pixel (x, y) of the buffer.
Vec3 SeenPoint(const CameraFrame& frame, const FaceBuffer& buffer, int x, int y);

// The face's light at a world point on it (ALL_STYLES or one style); bsp
// holds the face's texture projection.
double LightAtPoint(const BspData& bsp, const LitFaces& lit, int32_t faceIndex, int style, const Vec3& point);

// The face's colour light at a world point on it, for maps with colour light.
ColourLight ColourAtPoint(const BspData& bsp, const LitFaces& lit, int32_t faceIndex, int style, const Vec3& point);

// The picture as rows of RGB bytes, top row first: each lit face by its
// light, in colour when lit has colour light and in grey otherwise, special
// faces in their tint, other faces without light data as unlit asks.
std::vector<uint8_t> ShadeLitView(const BspData& bsp, const CameraFrame& frame, const FaceBuffer& buffer,
                                  const LitFaces& lit, int style, UnlitFaces unlit);

// The picture of two lightings of the geometry in bsp: where the light
// agrees, the first lighting dimmed; where it differs, red that brightens
// with the size of the difference. A face without light data in either is
// drawn dimmed as unlit asks.
std::vector<uint8_t> ShadeDiffView(const BspData& bsp, const CameraFrame& frame, const FaceBuffer& buffer,
                                   const LitFaces& first, const LitFaces& second, int style, UnlitFaces unlit);

// The colour that marks a difference of the given size (0 to 255) in light.
Rgb DifferenceColor(double difference);
