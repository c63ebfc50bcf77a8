/*
 * Checks the file helpers against real files, including the messages of their fatal errors, which
 * FatalMessageOf hands back as text.
 */
#include "common/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fatal_trap_support.h"
#include "program_support.h"

namespace {

TEST(FilesTest, ReadWholeFileAddsZeroByte) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/empty", "");
  WriteFileBytes(dir + "/three", std::string("a\0b", 3));

  void* buffer = nullptr;
  EXPECT_EQ(ReadWholeFile((dir + "/empty").c_str(), &buffer), 0);
  EXPECT_EQ(static_cast<char*>(buffer)[0], 0);
  std::free(buffer);

  EXPECT_EQ(ReadWholeFile((dir + "/three").c_str(), &buffer), 3);
  // Four characters are compared for a length of 3: the zero inside the data and the one added
  // after it.
  EXPECT_EQ(std::string(static_cast<char*>(buffer), 4), std::string("a\0b\0", 4));
  std::free(buffer);
}

TEST(FilesTest, FailedOpensNameThePathAndTheSystemError) {
  // The folder itself is missing, so even opening for writing, which would create a file, must
  // fail.
  std::string missing = MakeTempDir() + "/no such dir/map.bsp";
  void* buffer = nullptr;
  EXPECT_EQ(FatalMessageOf([&] { ReadWholeFile(missing.c_str(), &buffer); }),
            "Error opening " + missing + ": No such file or directory");
  EXPECT_EQ(FatalMessageOf([&] { OpenOutputFile(missing.c_str()); }),
            "Error opening " + missing + ": No such file or directory");
}

TEST(FilesTest, ShortWriteIsReportedAsReadFailure) {
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without buffering, the write reaches the full device at once; otherwise four bytes would wait
  // in the buffer and fwrite would report success.
  setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(FatalMessageOf([&] { WriteBlock(full, "abcd", 4); }), "File read failure");
  std::fclose(full);
}

TEST(FilesTest, WriteBlockWritesExactBytes) {
  std::string path = MakeTempDir() + "/out";
  FILE* file = OpenOutputFile(path.c_str());
  // The zero in the middle shows that the count, not a terminator, sets the length.
  WriteBlock(file, "abc\0e", 5);
  std::fclose(file);
  EXPECT_EQ(ReadFileBytes(path), std::string("abc\0e", 5));
}

}  // namespace
