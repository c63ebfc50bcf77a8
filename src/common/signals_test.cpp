#include "common/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "program_support.h"

namespace {

TEST(SignalsTest, InterruptAndQuitOnlyRaiseTheFlag) {
  InstallSignalHandlers();
  for (int signal : {SIGINT, SIGQUIT}) {
    ClearInterrupt();
    ASSERT_FALSE(InterruptPending());
    std::raise(signal);
    EXPECT_TRUE(InterruptPending()) << signal;
    ClearInterrupt();
    EXPECT_FALSE(InterruptPending()) << signal;
  }
}

TEST(SignalsDeathTest, TerminationRemovesTheHalfWrittenFileAndRestoresTheTerminal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::string dir = MakeTempDir();
    std::string halfWritten = dir + "/map.bsp.saving-abc123";
    std::string terminal = dir + "/terminal";
    WriteFileBytes(halfWritten, "half");
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          int descriptor = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (descriptor < 0) std::_Exit(3);
          SetHalfWrittenFile(halfWritten.c_str());
          SetTerminalToRestore(descriptor);
          std::raise(signal);
          std::_Exit(4);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{"terminal"});
    EXPECT_EQ(ReadFileBytes(terminal), kTerminalResetSequence);
  }
}

}  // namespace
