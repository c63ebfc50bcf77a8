#include "driver/run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "bsp_fixture_support.h"
#include "common/disk_wrapper.h"
#include "common/signals.h"
#include "driver/run_settings.h"
#include "memory_disk.h"
#include "program_support.h"
#include "test_interrupt.h"

namespace {

// Ctrl+C pressed while the map is read.
class InterruptWhileReadingDisk : public DiskWrapper {
 public:
  InterruptWhileReadingDisk(Disk& target, TestInterrupt& interrupt) : DiskWrapper(target), interrupt_(interrupt) {}
  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override {
    interrupt_.Raise();
    return DiskWrapper::ReadFile(path, largestSize, bytes);
  }

 private:
  TestInterrupt& interrupt_;
};

// Whole runs in this process on a disk in memory, their standard output in
// a temporary file.
struct RunEndTest : ::testing::Test {
  const std::string dir = "maps";
  MemoryDisk files;
  TestInterrupt interrupt;
  std::FILE* output = std::tmpfile();

  void SetUp() override {
    ASSERT_NE(output, nullptr);
    InstallSignalHandlers();
  }
  void TearDown() override {
    if (output) std::fclose(output);
  }

  int Run(const std::string& argument, Disk& disk) {
    RunEnvironment environment{disk, nullptr, output, 0};
    environment.interrupt = &interrupt;
    return RunLumo(RunSettings(), argument.c_str(), environment);
  }
  int Run(const std::string& argument) { return Run(argument, files); }

  std::string Output() { return StreamText(output); }
};

TEST_F(RunEndTest, FailureEndsTheLogWithTheErrorBlockAndPrintsThreeLines) {
  // A name holding colour codes is printed and logged as it is.
  const std::string map = dir + "/$f2miss$ning";
  files.SetFile(map + ".log", "earlier run\n");
  EXPECT_EQ(Run(map), 1);
  const std::string message = "Error opening " + map + ".bsp: No such file or directory";
  EXPECT_EQ(Output(), ErrorLines(message));
  EXPECT_EQ(files.FileText(map + ".log"),
            "earlier run\n" + kBanner + "\n*** Error ***\n" + message + "\n" + kRule + "\n");
}

TEST_F(RunEndTest, FailureBeforeTheLogOpensPrintsOnlyTheThreeLines) {
  const std::string argument = dir + "/" + std::string(1020 - dir.size() - 1, 'a');
  ASSERT_EQ(argument.size(), 1020u);
  EXPECT_EQ(Run(argument), 1);
  EXPECT_EQ(Output(), ErrorLines("File name too long (1020 characters; at most 1019)"));
  EXPECT_TRUE(files.Names().empty());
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
  files.SetFile(map, mapBytes);
  std::fputs("earlier output\n", output);  // still buffered when the run ends
  InterruptWhileReadingDisk disk(files, interrupt);
  EXPECT_EQ(Run(map, disk), 255);
  // The run takes milliseconds, but a busy machine may hold it up for
  // seconds: any time within the first minute will do.
  const std::string output = Output();
  EXPECT_TRUE(std::regex_match(output, std::regex("earlier output\nCtrl\\+C hit\\.  Aborting compile after "
                                                  "00:00:[0-5][0-9]\\.\n")))
      << output;
  // The first message line after the read is logged, then its clock check
  // sees the interrupt.
  EXPECT_EQ(files.FileText(dir + "/tiny.log"), kBanner + "\t1 entities read\n");
  EXPECT_EQ(files.FileText(map), mapBytes);
}

TEST_F(RunEndTest, SuccessPrintsTheCompletionLineAndEndsTheLogWithTheFooter) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  const std::string map = dir + "/brick01.bsp";
  files.SetFile(map, ReadFileBytes(SharedMapPath("brick01.bsp")));
  EXPECT_EQ(Run(map), 0);
  const std::string output = Output();
  std::smatch line;
  ASSERT_TRUE(std::regex_match(output, line, std::regex("Lumo completed successfully\\.  Elapsed time: "
                                                        "\\d\\d:\\d\\d:\\d\\d\n")))
      << output;
  const std::string log = files.FileText(dir + "/brick01.log");
  EXPECT_EQ(log.rfind(kBanner, 0), 0u);
  const std::string footer = "\n" + output + kRule + "\n";
  ASSERT_GE(log.size(), footer.size());
  EXPECT_EQ(log.substr(log.size() - footer.size()), footer);
  // The average light level is the last message before it.
  std::string beforeFooter = log.substr(0, log.size() - footer.size());
  EXPECT_TRUE(std::regex_search(beforeFooter, std::regex("\tAverage light level: \\d+ of 255\n$"))) << log;
}

}  // namespace
