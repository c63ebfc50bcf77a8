#include "driver/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "common/signals.h"
#include "driver/run_settings.h"
#include "program_support.h"

namespace {

// The real file system, with Ctrl+C pressed while the map is read.
class InterruptWhileReadingDisk : public Disk {
 public:
  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override {
    std::raise(SIGINT);
    return disk_.ReadFile(path, largestSize, bytes);
  }
  Status ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces) override {
    return disk_.ReplaceFile(path, pieces);
  }
  Status CheckReplaceable(const std::string& path) override { return disk_.CheckReplaceable(path); }
  bool NameTheSameFile(const std::string& first, const std::string& second) override {
    return disk_.NameTheSameFile(first, second);
  }
  std::FILE* OpenForAppending(const std::string& path) override { return disk_.OpenForAppending(path); }

 private:
  PosixDisk disk_;
};

// Whole runs in this process, their standard output in a temporary file.
struct RunEndTest : ::testing::Test {
  std::string dir = MakeTempDir();
  std::FILE* output = std::tmpfile();
  PosixDisk posixDisk;

  void SetUp() override {
    ASSERT_NE(output, nullptr);
    InstallSignalHandlers();
    ClearInterrupt();
  }
  void TearDown() override {
    ClearInterrupt();
    if (output) std::fclose(output);
  }

  int Run(const std::string& argument, Disk& disk) {
    RunEnvironment environment{disk, nullptr, output, 0};
    return RunLumo(RunSettings(), argument.c_str(), environment);
  }
  int Run(const std::string& argument) { return Run(argument, posixDisk); }

  std::string Output() { return StreamText(output); }
};

TEST_F(RunEndTest, FailureEndsTheLogWithTheErrorBlockAndPrintsThreeLines) {
  // A name holding colour codes is printed and logged as it is.
  const std::string map = dir + "/$f2miss$ning";
  WriteFileBytes(map + ".log", "earlier run\n");
  EXPECT_EQ(Run(map), 1);
  const std::string message = "Error opening " + map + ".bsp: No such file or directory";
  EXPECT_EQ(Output(), ErrorLines(message));
  EXPECT_EQ(ReadFileBytes(map + ".log"),
            "earlier run\n" + kBanner + "\n*** Error ***\n" + message + "\n" + kRule + "\n");
}

TEST_F(RunEndTest, FailureBeforeTheLogOpensPrintsOnlyTheThreeLines) {
  const std::string argument = dir + "/" + std::string(1020 - dir.size() - 1, 'a');
  ASSERT_EQ(argument.size(), 1020u);
  EXPECT_EQ(Run(argument), 1);
  EXPECT_EQ(Output(), ErrorLines("File name too long (1020 characters; at most 1019)"));
  EXPECT_TRUE(DirectoryListing(dir).empty());
}

TEST_F(RunEndTest, LongMessageIsCutAt1023Characters) {
  // The longest name accepted; no file can have it, and the message that
  // names it is too long to keep whole.
  const std::string argument = dir + "/" + std::string(1019 - dir.size() - 1, 'a');
  EXPECT_EQ(Run(argument), 1);
  const std::string message = "Error opening " + argument + ".bsp";
  EXPECT_EQ(Output(), ErrorLines(message.substr(0, 1023)));
}

TEST_F(RunEndTest, InterruptPrintsTheAbortLineAndClosesTheLogWithoutAFooter) {
  const std::string map = dir + "/tiny.bsp";
  const std::string mapBytes = BuildBspFile(TinyMapLumps());
  WriteFileBytes(map, mapBytes);
  std::fputs("earlier output\n", output);  // still buffered when the run ends
  InterruptWhileReadingDisk disk;
  EXPECT_EQ(Run(map, disk), 255);
  // The run takes milliseconds, but a busy machine may hold it up for
  // seconds: any time within the first minute will do.
  const std::string output = Output();
  EXPECT_TRUE(std::regex_match(output, std::regex("earlier output\nCtrl\\+C hit\\.  Aborting compile after "
                                                  "00:00:[0-5][0-9]\\.\n")))
      << output;
  // The first message line after the read is logged, then its clock check
  // sees the interrupt.
  EXPECT_EQ(ReadFileBytes(dir + "/tiny.log"), kBanner + "\t1 entities read\n");
  EXPECT_EQ(ReadFileBytes(map), mapBytes);
}

TEST_F(RunEndTest, SuccessPrintsTheCompletionLineAndEndsTheLogWithTheFooter) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  const std::string map = CopyFileTo(SharedMapPath("brick01.bsp"), dir, "brick01.bsp");
  EXPECT_EQ(Run(map), 0);
  const std::string output = Output();
  std::smatch line;
  ASSERT_TRUE(std::regex_match(output, line, std::regex("Lumo completed successfully\\.  Elapsed time: "
                                                        "\\d\\d:\\d\\d:\\d\\d\n")))
      << output;
  const std::string log = ReadFileBytes(dir + "/brick01.log");
  EXPECT_EQ(log.rfind(kBanner, 0), 0u);
  const std::string footer = "\n" + output + kRule + "\n";
  ASSERT_GE(log.size(), footer.size());
  EXPECT_EQ(log.substr(log.size() - footer.size()), footer);
  // The average light level is the last message before it.
  std::string beforeFooter = log.substr(0, log.size() - footer.size());
  EXPECT_TRUE(std::regex_search(beforeFooter, std::regex("\tAverage light level: \\d+ of 255\n$"))) << log;
}

}  // namespace
