/*
 * Runs FatalError in forked children, because it ends its process, and checks from the parent what
 * each child left behind: exit status, standard output, log and files.
 */
#include "common/fatal_error.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_support.h"

namespace {

// What the parent saw of the child; exitStatus is -1 when the child did not exit normally, such as
// when a signal ended it.
struct FatalOutcome {
  int exitStatus;
  std::string standardOutput;
  std::string log;
};

// Runs FatalError in a child whose standard output and log are files, so that
// the exact bytes of both can be checked.
FatalOutcome FatalInChild(const char* message, bool withLog) {
  std::string dir = MakeTempDir();
  std::string outPath = dir + "/stdout";
  std::string logPath = dir + "/map.log";
  WriteFileBytes(logPath, "earlier run\n");
  // Text still buffered at the fork would be copied into the child and could be written twice.
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    // Status 99 tells a failed setup from FatalError's 1, and _exit skips the exit handlers
    // inherited from the parent.
    if (!std::freopen(outPath.c_str(), "w", stdout)) _exit(99);
    // Append mode keeps the "earlier run" line, which lets the tests see that old log text
    // survives.
    logFile = withLog ? std::fopen(logPath.c_str(), "a") : nullptr;
    FatalError("%s", message);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(outPath), ReadFileBytes(logPath)};
}

TEST(FatalErrorTest, WritesLogBlockAndThreeLinesAndExitsWithOne) {
  FatalOutcome outcome = FatalInChild("Bad $f2thing\tat 50%", true);
  EXPECT_EQ(outcome.exitStatus, 1);
  // Standard output keeps the markup; the log loses it and the tab.
  EXPECT_EQ(outcome.standardOutput, "*** Error ***\nAborting Marl compile.\nBad $f2thing\tat 50%\n");
  EXPECT_EQ(outcome.log,
            "earlier run\n"
            "\n*** Error ***\nBad thingat 50%\n"
            "-------------------------------------------\n\n");
}

TEST(FatalErrorTest, WithoutLogOnlyStandardOutput) {
  FatalOutcome outcome = FatalInChild("no log here", false);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.standardOutput, "*** Error ***\nAborting Marl compile.\nno log here\n");
  // The log file exists but was never opened by the child, so it must be unchanged.
  EXPECT_EQ(outcome.log, "earlier run\n");
}

TEST(FatalErrorTest, LongMessagesAreCutAt1023Characters) {
  std::string longMessage(3000, 'x');
  FatalOutcome outcome = FatalInChild(longMessage.c_str(), false);
  EXPECT_EQ(outcome.exitStatus, 1);
  // The 1024-byte buffer holds 1023 characters and the closing zero.
  EXPECT_EQ(outcome.standardOutput, "*** Error ***\nAborting Marl compile.\n" + std::string(1023, 'x') + "\n");
}

TEST(FatalErrorTest, RemovesTheHalfWrittenFile) {
  std::string dir = MakeTempDir();
  std::string half = dir + "/half";
  WriteFileBytes(half, "partial");
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(99);
    // Set in the child's own memory only; the parent's pointer is unaffected.
    fatalErrorRemovesFile = half.c_str();
    FatalError("File read failure");
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // A nonzero result means the path can no longer be found.
  EXPECT_NE(access(half.c_str(), F_OK), 0);
}

}  // namespace
