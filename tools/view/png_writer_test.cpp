/*
 * Writes pictures with WritePng and checks the outcome, once by reading the file back and once
 * through the error for a path in a directory that was not created.
 */
#include "png_writer.h"

#include <gtest/gtest.h>

#include "program_support.h"
#include "view_png_read.h"

namespace {

TEST(ViewPng, WrittenPictureReadsBackWithItsSizeAndPixels) {
  const int width = 7, height = 3;
  std::vector<uint8_t> rgb(width * height * 3);
  // The 63 bytes are all different (the last, 310, wraps to 54), so swapped channels or rows would
  // show.
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<uint8_t>(i * 5);
  std::string path = MakeTempDir() + "/picture.png";
  ASSERT_TRUE(WritePng(path, width, height, rgb).ok());

  ReadBackPng read = ReadPngFile(path);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.width, 7);
  EXPECT_EQ(read.height, 3);
  EXPECT_EQ(read.rgb, rgb);
}

TEST(ViewPng, UnwritablePathFailsNamingTheFile) {
  std::string path = MakeTempDir() + "/missing/picture.png";
  std::vector<uint8_t> rgb(3, 0);
  Status status = WritePng(path, 1, 1, rgb);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message().rfind("Error writing " + path + ": ", 0), 0u) << status.message();
}

}  // namespace
