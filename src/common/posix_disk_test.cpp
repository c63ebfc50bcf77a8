#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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

std::string TextOf(const FileBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The text in pieces of at most two bytes, as a saver writes a file in its parts.
struct Pieces {
  explicit Pieces(std::string text) : text_(std::move(text)) {
    for (size_t at = 0; at < text_.size(); at += 2) {
      spans.push_back(ByteSpan{text_.data() + at, std::min<size_t>(2, text_.size() - at)});
    }
  }
  std::vector<ByteSpan> spans;

 private:
  std::string text_;
};

class PosixDiskTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }

  PosixDisk disk_;
  std::string dir_;
};

TEST_F(PosixDiskTest, ReadsTheWholeFileAndNothingElse) {
  WriteFileBytes(dir_ + "/empty", "");
  WriteFileBytes(dir_ + "/three", std::string("a\0b", 3));

  FileBytes bytes;
  bytes.Allocate(9);
  ASSERT_EQ(disk_.ReadFile(dir_ + "/empty", &bytes).message(), "");
  EXPECT_EQ(bytes.size(), 0u);

  ASSERT_EQ(disk_.ReadFile(dir_ + "/three", &bytes).message(), "");
  EXPECT_EQ(TextOf(bytes), std::string("a\0b", 3));
}

TEST_F(PosixDiskTest, FailedOpensNameThePathAndTheSystemError) {
  std::string missing = dir_ + "/no such dir/map.bsp";
  FileBytes bytes;
  EXPECT_EQ(disk_.ReadFile(missing, &bytes).message(), "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.ReplaceFile(missing, Pieces("new").spans).message(),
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
  FileBytes bytes;
  EXPECT_EQ(disk_.ReadFile(huge, &bytes).message(), huge + " is too large to be a map (2147483647 bytes)");
  EXPECT_EQ(bytes.size(), 0u);
}

TEST_F(PosixDiskTest, ReplacesTheContentWithExactlyThePiecesInOrder) {
  std::string path = dir_ + "/map.bsp";
  WriteFileBytes(path, "an older and longer content");
  const std::string shorter("\0\xff\n\r\x1a", 5);
  ASSERT_EQ(disk_.ReplaceFile(path, Pieces(shorter).spans).message(), "");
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

  EXPECT_EQ(disk_.ReplaceFile(folder, Pieces("new").spans).message(), "Error replacing " + folder + ": Is a directory");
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
