#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/disk.h"
#include "blocked_call.h"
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
  ASSERT_EQ(disk_.ReadFile(dir_ + "/empty", 3, &bytes).message(), "");
  EXPECT_EQ(bytes.size(), 0u);

  ASSERT_EQ(disk_.ReadFile(dir_ + "/three", 3, &bytes).message(), "");
  EXPECT_EQ(TextOf(bytes), std::string("a\0b", 3));
}

TEST_F(PosixDiskTest, FailedOpensNameThePathAndTheSystemError) {
  std::string missing = dir_ + "/no such dir/map.bsp";
  FileBytes bytes;
  EXPECT_EQ(disk_.ReadFile(missing, 100, &bytes).message(), "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.ReplaceFile(missing, Pieces("new").spans).message(),
            "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.CheckReplaceable(missing).message(), "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(disk_.OpenForAppending(missing), nullptr);
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{});
}

// The size alone decides, before any of the file is read: the sparse file
// costs no space and would cost 2 GiB of memory.
TEST_F(PosixDiskTest, RefusesAFileLargerThanAskedFromItsSize) {
  std::string huge = dir_ + "/huge.bsp";
  WriteFileBytes(huge, "");
  if (truncate(huge.c_str(), INT32_MAX) != 0) GTEST_SKIP() << "no sparse file of 2 GiB here";
  FileBytes bytes;
  EXPECT_EQ(disk_.ReadFile(huge, 1000, &bytes).message(),
            huge + " is too large to be a map (2147483647 bytes; at most 1000)");
  EXPECT_EQ(bytes.size(), 0u);

  WriteFileBytes(dir_ + "/four", "four");
  EXPECT_EQ(disk_.ReadFile(dir_ + "/four", 4, &bytes).message(), "");
  EXPECT_EQ(disk_.ReadFile(dir_ + "/four", 3, &bytes).message(),
            dir_ + "/four is too large to be a map (4 bytes; at most 3)");
}

// A FIFO without a writer would hold a plain open until one came; should
// the read wait, opening the other end sets it free.
TEST_F(PosixDiskTest, ReadsNothingButARegularFileAndNeverWaits) {
  std::string fifo = dir_ + "/fifo.bsp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{dir_, "Is a directory"}, {fifo, "Not a regular file"}, {"/dev/zero", "Not a regular file"}};
  for (const auto& c : cases) {
    std::string message;
    int otherEnd = -1;
    EXPECT_TRUE(ReturnsWithin(
        kLongestHonestCall,
        [&] {
          FileBytes bytes;
          message = disk_.ReadFile(c.path, 100, &bytes).message();
        },
        [&] { otherEnd = open(fifo.c_str(), O_RDWR); }))
        << c.path << " waited";
    EXPECT_EQ(message, "Error opening " + c.path + ": " + c.reason);
    if (otherEnd >= 0) close(otherEnd);
  }
}

// Such a log is skipped as one that cannot be opened is, whether or not a
// FIFO has a reader; without one a plain open would wait for it.
TEST_F(PosixDiskTest, AppendsToNothingButARegularFileAndNeverWaits) {
  std::string lonely = dir_ + "/lonely.log";
  std::string read = dir_ + "/read.log";
  ASSERT_EQ(mkfifo(lonely.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(read.c_str(), 0644), 0);
  int reader = open(read.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const std::string& path : {lonely, read, dir_, std::string("/dev/null")}) {
    std::unique_ptr<AppendableFile> file;
    int lateReader = -1;
    EXPECT_TRUE(ReturnsWithin(
        kLongestHonestCall, [&] { file = disk_.OpenForAppending(path); },
        [&] { lateReader = open(lonely.c_str(), O_RDONLY | O_NONBLOCK); }))
        << path << " waited";
    EXPECT_EQ(file, nullptr) << path;
    if (lateReader >= 0) close(lateReader);
  }
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "the reader saw a writer";
  close(reader);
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

// A link that cannot be followed is refused, never replaced by a file.
TEST_F(PosixDiskTest, KeepsALinkItCannotFollow) {
  std::string loop = dir_ + "/loop.bsp";
  ASSERT_EQ(symlink("loop.bsp", loop.c_str()), 0);
  const std::string message = "Error opening " + loop + ": Too many levels of symbolic links";
  EXPECT_EQ(disk_.CheckReplaceable(loop).message(), message);
  EXPECT_EQ(disk_.ReplaceFile(loop, Pieces("new").spans).message(), message);
  struct stat info;
  ASSERT_EQ(lstat(loop.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"loop.bsp"});
}

// The trial makes the save's first file and removes it again: what would
// refuse the save refuses it, and a map that can be replaced is left alone.
TEST_F(PosixDiskTest, ChecksTheReplacementAsTheSaveWouldMakeIt) {
  std::string map = dir_ + "/map.bsp";
  WriteFileBytes(map, "old");
  ASSERT_EQ(disk_.CheckReplaceable(map).message(), "");
  EXPECT_EQ(ReadFileBytes(map), "old");
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"map.bsp"});

  // 255 bytes is the longest name a folder holds; ".saving-XXXXXX" does not fit.
  std::string longest = dir_ + "/" + std::string(251, 'm') + ".bsp";
  WriteFileBytes(longest, "old");
  const std::string message = "Error opening " + longest + ": File name too long";
  EXPECT_EQ(disk_.CheckReplaceable(longest).message(), message);
  EXPECT_EQ(disk_.ReplaceFile(longest, Pieces("new").spans).message(), message);
  EXPECT_EQ(ReadFileBytes(longest), "old");
  EXPECT_EQ(DirectoryListing(dir_).size(), 2u) << "a temporary file stayed behind";
}

TEST_F(PosixDiskTest, AppendsAfterWhatTheFileHolds) {
  std::string path = dir_ + "/run.log";
  for (const char* line : {"first\n", "second\n"}) {
    std::unique_ptr<AppendableFile> file = disk_.OpenForAppending(path);
    ASSERT_NE(file, nullptr);
    file->Append(line);
    // Held in the buffer until flushed; closing flushes the rest.
    EXPECT_EQ(ReadFileBytes(path).find(line), std::string::npos);
    file->Flush();
    EXPECT_TRUE(EndsWith(ReadFileBytes(path), line));
    file->Append("+");
  }
  EXPECT_EQ(ReadFileBytes(path), "first\n+second\n+");
}

// The run's test before it begins a log: only a file that ReadFile would
// open is readable, and without one only a log that exists is opened.
TEST_F(PosixDiskTest, TellsAReadableFileAndOpensOnlyAnExistingLogWhenAsked) {
  std::string fifo = dir_ + "/fifo.bsp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  WriteFileBytes(dir_ + "/map.bsp", "");
  ASSERT_EQ(symlink("map.bsp", (dir_ + "/link.bsp").c_str()), 0);
  EXPECT_TRUE(disk_.IsReadableFile(dir_ + "/map.bsp"));
  EXPECT_TRUE(disk_.IsReadableFile(dir_ + "/link.bsp"));
  for (const std::string& path : {dir_ + "/missing.bsp", dir_, fifo, std::string("/dev/zero")}) {
    EXPECT_FALSE(disk_.IsReadableFile(path)) << path;
  }

  const std::string log = dir_ + "/run.log";
  EXPECT_EQ(disk_.OpenExistingForAppending(log), nullptr);
  EXPECT_NE(access(log.c_str(), F_OK), 0) << "the log was made";
  WriteFileBytes(log, "earlier\n");
  {
    std::unique_ptr<AppendableFile> file = disk_.OpenExistingForAppending(log);
    ASSERT_NE(file, nullptr);
    file->Append("now\n");
  }
  EXPECT_EQ(ReadFileBytes(log), "earlier\nnow\n");
  EXPECT_EQ(disk_.OpenExistingForAppending(fifo), nullptr);
}

}  // namespace
