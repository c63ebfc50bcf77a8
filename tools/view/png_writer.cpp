#include "png_writer.h"

#include <png.h>

#include <cstring>

Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  // The simplified interface reports failure through its return value rather
  // than longjmp, which would skip the destructors of our callers.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    char reason[sizeof image.message + 1];
    std::memcpy(reason, image.message, sizeof image.message);
    reason[sizeof image.message] = '\0';
    png_image_free(&image);
    return Status::Error("Error writing %s: %s", path.c_str(), reason);
  }
  return Status();
}
