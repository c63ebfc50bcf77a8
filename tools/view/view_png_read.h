/*
 * Decodes a PNG file into memory so that tests can look at single pixels; a failure in libpng is
 * reported through ok and message.
 */
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Reads a PNG back through libpng for the viewer's tests: RGB rows, top first.
struct ReadBackPng {
  bool ok = false;
  std::string message;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // x and y aren't checked against the size, so test ok first.
  const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline ReadBackPng ReadPngFile(const std::string& path) {
  ReadBackPng result;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    result.message = image.message;
    return result;
  }
  image.format = PNG_FORMAT_RGB;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // The size depends on image.format, so the format has to be set before this.
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
  if (!result.ok) result.message = image.message;
  return result;
}
