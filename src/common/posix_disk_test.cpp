#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/disk.h"
#include "program_support.h"

// The replacement's permission bits, symbolic links, read-only targets,
// unwritable folders and failed writes are tested through SaveBSPFile in
// src/bsp/bsp_save_test.cpp.

namespace {

std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class PosixDiskTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }

  PosixDisk disk_;
  std::string dir_;
};

TEST_F(PosixDiskTest, ReadsTheWholeFileAndNothingElse) {
  WriteFileBytes(dir_ + "/empty", "");
  WriteFileBytes(dir_ + "/three", std::string("a\0b", 3));

  std::vector<uint8_t> bytes = BytesOf("left over");
  ASSERT_EQ(disk_.ReadFile(dir_ + "/empty", &bytes).message(), "");
  EXPECT_TRUE(bytes.empty());

  ASSERT_EQ(disk_.ReadFile(dir_ + "/three", &bytes).message(), "");
  EXPECT_EQ(bytes, BytesOf(std::string("a\0b", 3)));
}

TEST_F(PosixDiskTest, FailedOpensNameThePathAndTheSystemError) {
  std::string missing = dir_ + "/no such dir/map.bsp";
  std::vector<uint8_t> bytes;
  EXPECT_EQ(disk_.ReadFile(missing, &bytes).message(), "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.ReplaceFile(missing, BytesOf("new")).message(),
            "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.OpenForAppending(missing), nullptr);
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{});
}

// Lengths in the format are 32-bit, so a file of 2^31 - 1 bytes or more is
// refused before any of it is read. The file is sparse: it costs no space.
TEST_F(PosixDiskTest, RefusesAFileTooLargeForTheFormat) {
  std::string huge = dir_ + "/huge.bsp";
  WriteFileBytes(huge, "");
  if (truncate(huge.c_str(), INT32_MAX) != 0) GTEST_SKIP() << "no sparse file of 2 GiB here";
  std::vector<uint8_t> bytes;
  EXPECT_EQ(disk_.ReadFile(huge, &bytes).message(), huge + " is too large to be a map (2147483647 bytes)");
  EXPECT_TRUE(bytes.empty());
}

TEST_F(PosixDiskTest, ReplacesTheContentWithExactlyTheBytes) {
  std::string path = dir_ + "/map.bsp";
  WriteFileBytes(path, "an older and longer content");
  const std::string shorter("\0\xff\n\r\x1a", 5);
  ASSERT_EQ(disk_.ReplaceFile(path, BytesOf(shorter)).message(), "");
  EXPECT_EQ(ReadFileBytes(path), shorter);

  ASSERT_EQ(disk_.ReplaceFile(path, {}).message(), "");
  EXPECT_EQ(ReadFileBytes(path), "");
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"map.bsp"}) << "a temporary file stayed behind";
}

// The new file is written completely before the rename fails; it must go,
// and the target must stay as it was.
TEST_F(PosixDiskTest, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
  std::string folder = dir_ + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteFileBytes(folder + "/inside", "kept");

  EXPECT_EQ(disk_.ReplaceFile(folder, BytesOf("new")).message(), "Error replacing " + folder + ": Is a directory");
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"folder"});
  EXPECT_EQ(DirectoryListing(folder), std::vector<std::string>{"inside"});
  EXPECT_EQ(ReadFileBytes(folder + "/inside"), "kept");
}

TEST_F(PosixDiskTest, AppendsAfterWhatTheFileHolds) {
  std::string path = dir_ + "/run.log";
  for (const char* line : {"first\n", "second\n"}) {
    std::FILE* file = disk_.OpenForAppending(path);
    ASSERT_NE(file, nullptr);
    std::fputs(line, file);
    std::fclose(file);
  }
  EXPECT_EQ(ReadFileBytes(path), "first\nsecond\n");
}

}  // namespace
