/*
 * Turns a rasterized view, which holds a face index and a depth for each pixel, into rows of RGB
 * bytes. One loop walks the buffer, rebuilds the world point behind each covered pixel from the
 * camera ray and the depth, and hands face and point to a callback that picks the colour. The lit
 * view and the difference view differ in that callback alone. The frame must be the one the buffer
 * was drawn with, or the points land elsewhere.
 */
#include "shading.h"

#include <algorithm>
#include <cmath>

#include "light_sampling.h"
#include "view_vector.h"

namespace {

constexpr double kAgreementDimming = 0.35;

// Clamping comes first because converting a double far outside 0 to 255 to uint8_t is undefined.
// The fraction is cut off: 300 gives 255 and 99.9 gives 99.
uint8_t Level(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

Rgb Grey(double value) {
  const uint8_t level = Level(value);
  return {level, level, level};
}

Rgb Dimmed(Rgb color) {
  return {static_cast<uint8_t>(color.red * kAgreementDimming), static_cast<uint8_t>(color.green * kAgreementDimming),
          static_cast<uint8_t>(color.blue * kAgreementDimming)};
}

// The special tint wins over the unlit choice, so MARKED leaves special faces as they are.
Rgb WithoutLight(const FaceLight& light, UnlitFaces unlit) {
  if (light.special) return SPECIAL_TINT;
  return unlit == UnlitFaces::MARKED ? UNLIT_TINT : Grey(0);
}

void Store(std::vector<uint8_t>& pixels, size_t pixel, Rgb color) {
  pixels[pixel * 3] = color.red;
  pixels[pixel * 3 + 1] = color.green;
  pixels[pixel * 3 + 2] = color.blue;
}

// Shades every pixel that shows a face with colorOf(faceIndex, point).
template <typename ColorOf>
std::vector<uint8_t> ShadePixels(const CameraFrame& frame, const FaceBuffer& buffer, ColorOf colorOf) {
  std::vector<uint8_t> pixels(static_cast<size_t>(buffer.width) * buffer.height * 3);
  for (int y = 0; y < buffer.height; y++) {
    for (int x = 0; x < buffer.width; x++) {
      size_t pixel = static_cast<size_t>(y) * buffer.width + x;
      int32_t faceIndex = buffer.faceAt[pixel];
      // The conditional evaluates SeenPoint just for covered pixels, so the depth of a pixel
      // without a face goes unread.
      Store(pixels, pixel, faceIndex == NO_FACE ? BACKGROUND_COLOR : colorOf(faceIndex, SeenPoint(frame, buffer, x, y)));
    }
  }
  return pixels;
}

}  // namespace

Vec3 SeenPoint(const CameraFrame& frame, const FaceBuffer& buffer, int x, int y) {
  double depth = buffer.depth[static_cast<size_t>(y) * buffer.width + x];
  return Plus(frame.origin, Times(PixelRay(frame, x, y), depth));
}

double LightAtPoint(const BspData& bsp, const LitFaces& lit, int32_t faceIndex, int style, const Vec3& point) {
  const BspTexInfo& texInfo = bsp.texInfos[bsp.faces[faceIndex].texInfo];
  return SampleFaceLight(lit, faceIndex, style, TextureCoordinate(texInfo, 0, point),
                         TextureCoordinate(texInfo, 1, point));
}

ColourLight ColourAtPoint(const BspData& bsp, const LitFaces& lit, int32_t faceIndex, int style, const Vec3& point) {
  const BspTexInfo& texInfo = bsp.texInfos[bsp.faces[faceIndex].texInfo];
  return SampleFaceColour(lit, faceIndex, style, TextureCoordinate(texInfo, 0, point),
                          TextureCoordinate(texInfo, 1, point));
}

Rgb DifferenceColor(double difference) {
  double size = std::min(std::fabs(difference), 255.0);
  // The base of 96 keeps even a tiny difference apart from black; a size of 51 gives 96 + 31.8,
  // cut to 127. The sign is already lost.
  return {static_cast<uint8_t>(96 + 159 * size / 255), 0, 0};
}

std::vector<uint8_t> ShadeLitView(const BspData& bsp, const CameraFrame& frame, const FaceBuffer& buffer,
                                  const LitFaces& lit, int style, UnlitFaces unlit) {
  return ShadePixels(frame, buffer, [&](int32_t faceIndex, const Vec3& point) {
    const FaceLight& light = lit.faces[faceIndex];
    if (!HasLightData(light)) return WithoutLight(light, unlit);
    if (lit.colourLightData.empty()) return Grey(LightAtPoint(bsp, lit, faceIndex, style, point));
    const ColourLight colour = ColourAtPoint(bsp, lit, faceIndex, style, point);
    return Rgb{Level(colour.channel[0]), Level(colour.channel[1]), Level(colour.channel[2])};
  });
}

std::vector<uint8_t> ShadeDiffView(const BspData& bsp, const CameraFrame& frame, const FaceBuffer& buffer,
                                   const LitFaces& first, const LitFaces& second, int style, UnlitFaces unlit) {
  return ShadePixels(frame, buffer, [&](int32_t faceIndex, const Vec3& point) {
    const FaceLight& a = first.faces[faceIndex];
    const FaceLight& b = second.faces[faceIndex];
    if (!HasLightData(a) && !HasLightData(b)) return Dimmed(WithoutLight(a, unlit));
    // A side without light data counts as 0, so a face that lost its light shows red where the
    // other side is above 0.
    double lightA = HasLightData(a) ? LightAtPoint(bsp, first, faceIndex, style, point) : 0;
    double lightB = HasLightData(b) ? LightAtPoint(bsp, second, faceIndex, style, point) : 0;
    // The unrounded values are compared, so a difference below one level also turns red.
    if (lightA != lightB) return DifferenceColor(lightB - lightA);
    return Dimmed(Grey(lightA));
  });
}
