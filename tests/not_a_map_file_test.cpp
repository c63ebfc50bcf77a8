// Names that lead to no regular file, as the map and as its log: lumo never
// waits on them, and ends on its own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "program_support.h"

namespace {

// The run, waited for until it ends. One that waits on the file never
// would: after a minute, far longer than the busiest machine takes for
// these runs of milliseconds, it is killed and reported.
ProgramResult RunToItsEnd(const std::vector<std::string>& arguments, const std::string& dir) {
  ProgramResult result = StartedProgram(LUMO_BINARY, arguments, {dir, {}, nullptr}).Finish(60);
  EXPECT_FALSE(result.timedOut) << "lumo waited on the file";
  return result;
}

TEST(NotAMapFileTest, IsRefusedAtOnce) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"folder.bsp", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }, "Is a directory"},
      {"fifo.bsp", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "Not a regular file"},
      {"device.bsp", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
       "Not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    c.make(dir + "/" + c.name);
    const std::string message = std::string("Error opening ") + c.name + ": " + c.reason;
    // What cannot be opened as a file begins no log of its own; one kept
    // from earlier runs gets the run's lines.
    for (bool earlierLog : {false, true}) {
      SCOPED_TRACE(earlierLog ? "a log from earlier runs" : "no log yet");
      std::string log = dir + "/" + std::string(c.name).replace(std::string(c.name).size() - 3, 3, "log");
      if (earlierLog) WriteFileBytes(log, "earlier run\n");
      ProgramResult result = RunToItsEnd({c.name}, dir);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardOutput, ErrorLines(message));
      if (earlierLog) {
        EXPECT_EQ(ReadFileBytes(log), "earlier run\n" + kBanner + ErrorBlock(message));
      } else {
        EXPECT_NE(access(log.c_str(), F_OK), 0) << "a log was made";
      }
    }
  }
}

// Skipped as a log that cannot be opened is: the run lights the map as it
// would with no log, and a reader on the FIFO gets nothing.
TEST(NotAMapFileTest, AsTheLogIsSkipped) {
  for (bool withReader : {false, true}) {
    SCOPED_TRACE(withReader ? "a reader on the FIFO" : "no reader");
    std::string dir = MakeTempDir();
    const std::string original = BuildBspFile(TinyMapLumps());
    WriteFileBytes(dir + "/keep.bsp", original);
    std::string log = dir + "/keep.log";
    ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    int reader = withReader ? open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    ASSERT_TRUE(!withReader || reader >= 0);

    ProgramResult result = RunToItsEnd({"keep"}, dir);
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.rfind("Lumo completed successfully.", 0), 0u) << result.standardOutput;
    std::string lit = ReadFileBytes(dir + "/keep.bsp");
    EXPECT_NE(lit, original);
    ExpectSavedLayout(lit);
    struct stat info;
    ASSERT_EQ(lstat(log.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (withReader) {
      char byte;
      EXPECT_EQ(read(reader, &byte, 1), 0) << "lumo wrote to the FIFO";
      close(reader);
    }
  }
}

// A map maker's text map, given before it was compiled: the error block as
// for any file too short or of another version, then a hint. A map begins
// with its version number, never like text.
TEST(NotAMapFileTest, ATextMapGetsTheErrorAndAHintToCompileItFirst) {
  const std::string shortError = "LoadBSPFile: room.map holds 40 bytes, fewer than the 124 of the header";
  const std::string lights = "{\n\"classname\" \"light\"\n\"origin\" \"0 0 64\"\n\"light\" \"300\"\n}\n";
  const struct {
    std::string text;
    std::string error;
    bool hinted;
  } cases[] = {
      {"// room 12\n{\n\"classname\" \"worldspawn\"\n}\n", shortError, true},
      // Long enough for a header: its first four bytes read as the version.
      {" \t\r\n{\n\"classname\" \"worldspawn\"\n}\n" + lights + lights + lights,
       "room.map is version 168626464, not 29", true},
      {"/ no notes\n{\n\"classname\" \"worldspawn\"\n}\n", shortError, false},
      {"hello room\n{\n\"classname\" \"worldspawn\"\n}\n", shortError, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/room.map", c.text);
    ProgramResult result = RunToItsEnd({"room.map"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, ErrorLines(c.error));
    EXPECT_EQ(ReadFileBytes(dir + "/room.log"), kBanner + ErrorBlock(c.error));
    EXPECT_EQ(result.standardError,
              c.hinted ? "lumo: room.map looks like the text of a map; a map must be compiled to a BSP file before "
                         "it is lit\n"
                       : "");
  }
}

// A sparse file just under 2 GiB takes no room on the disk; reading it would
// take 2 GiB of memory. It is refused from its size.
TEST(NotAMapFileTest, TooLargeForTheTablesIsRefusedUnread) {
  std::string dir = MakeTempDir();
  std::string huge = dir + "/huge.bsp";
  WriteFileBytes(huge, BuildBspFile(TinyMapLumps()));
  // One byte past what a signed 32-bit offset reaches.
  if (truncate(huge.c_str(), off_t{INT32_MAX} + 1) != 0) GTEST_SKIP() << "no sparse file of 2 GiB here";

  ProgramResult result = StartedProgram(LUMO_BINARY, {"huge"}, {dir, {}, nullptr}).Finish(60);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, ErrorLines("huge.bsp is too large to be a map (2147483648 bytes; at most " +
                                              std::to_string(LargestMapFileBytes()) + ")"));
  EXPECT_LT(result.peakMemoryKilobytes, 256 * 1024) << "the file was read";
}

}  // namespace
