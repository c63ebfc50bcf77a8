#include "common/signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "blocked_call.h"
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

// The call returns with EINTR instead of being restarted, so its caller can
// end the run rather than wait on.
TEST(SignalsTest, InterruptCutsABlockedCallShort) {
  InstallSignalHandlers();
  ClearInterrupt();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ssize_t got = 0;
  int error = 0;
  bool cutShort = InterruptEndsBlockedCall(
      [&] {
        char byte;
        got = read(ends[0], &byte, 1);
        error = errno;
      },
      [&] { EXPECT_EQ(write(ends[1], "x", 1), 1); });
  EXPECT_TRUE(cutShort) << "the read went on after Ctrl+C";
  EXPECT_EQ(got, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_TRUE(InterruptPending());
  ClearInterrupt();
  close(ends[0]);
  close(ends[1]);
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

// Ended by signal; or, under the sanitizers, which handle the faults
// themselves, by their report (an exit with a status other than 0), which
// the handler hands the fault on to.
std::function<bool(int)> EndedBy(int signal) {
  return [signal](int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
    return kSanitized && signal != SIGABRT && WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
           WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4;
  };
}

// A fault, an abort or std::terminate (which aborts) gives the terminal back
// and leaves no half-written file, and the process still ends by that
// signal, so that its status shows what happened.
TEST(SignalsDeathTest, AFaultOrAnAbortRestoresTheTerminalAndStillEndsByItsSignal) {
  const struct {
    const char* name;
    int signal;
    void (*end)();
  } cases[] = {
      {"abort", SIGABRT, [] { std::abort(); }},
      {"std::terminate", SIGABRT, [] { std::terminate(); }},
      {"a segmentation fault sent", SIGSEGV, [] { std::raise(SIGSEGV); }},
      {"a bus error sent", SIGBUS, [] { std::raise(SIGBUS); }},
      {"an arithmetic fault sent", SIGFPE, [] { std::raise(SIGFPE); }},
      {"an illegal instruction sent", SIGILL, [] { std::raise(SIGILL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    std::string halfWritten = dir + "/map.bsp.saving-abc123";
    std::string terminal = dir + "/terminal";
    WriteFileBytes(halfWritten, "half");
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          InstallSignalHandlers();  // a second run in the same process
          int descriptor = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (descriptor < 0) std::_Exit(3);
          SetHalfWrittenFile(halfWritten.c_str());
          SetTerminalToRestore(descriptor);
          c.end();
          std::_Exit(4);
        },
        EndedBy(c.signal), "");
    EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{"terminal"});
    EXPECT_EQ(ReadFileBytes(terminal), kTerminalResetSequence);
  }
}

// A real fault: the handler gives the terminal back, and the fault, met
// again, ends the process.
volatile int* const kNowhere = nullptr;

TEST(SignalsDeathTest, ARealFaultRestoresTheTerminalAndStillEndsByItsSignal) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers end a real fault with their own report";
  std::string dir = MakeTempDir();
  std::string terminal = dir + "/terminal";
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        int descriptor = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0) std::_Exit(3);
        SetTerminalToRestore(descriptor);
        *kNowhere = 1;
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(ReadFileBytes(terminal), kTerminalResetSequence);
}

bool Handles(int signal, void (*disposition)(int)) {
  struct sigaction action;
  sigaction(signal, nullptr, &action);
  return action.sa_handler == disposition;
}

TEST(SignalsTest, TerminalSignalsOnlyRaiseTheirFlagsUntilTheHandlersAreRemoved) {
  InstallTerminalSignalHandlers();
  for (int signal : {SIGWINCH, SIGCONT}) {
    std::raise(signal);
    EXPECT_TRUE(TakeRedrawRequest()) << signal;
    EXPECT_FALSE(TakeRedrawRequest()) << signal;
  }
  // Without the handler the test itself would stop.
  ASSERT_FALSE(Handles(SIGTSTP, SIG_DFL));
  std::raise(SIGTSTP);  // the process goes on
  EXPECT_TRUE(TakeSuspendRequest());
  EXPECT_FALSE(TakeSuspendRequest());
  EXPECT_FALSE(TakeRedrawRequest());

  RemoveTerminalSignalHandlers();
  for (int signal : {SIGWINCH, SIGCONT, SIGTSTP}) EXPECT_TRUE(Handles(signal, SIG_DFL)) << signal;
}

TEST(SignalsTest, AnIgnoredCtrlZStaysIgnored) {
  std::signal(SIGTSTP, SIG_IGN);
  InstallTerminalSignalHandlers();
  EXPECT_TRUE(Handles(SIGTSTP, SIG_IGN));
  EXPECT_FALSE(Handles(SIGWINCH, SIG_DFL));
  RemoveTerminalSignalHandlers();
  EXPECT_TRUE(Handles(SIGTSTP, SIG_IGN));
  std::signal(SIGTSTP, SIG_DFL);
}

}  // namespace

namespace {

// A termination held back while a file is made but not yet recorded comes
// when the hold ends, and still finds the file to remove.
TEST(SignalsDeathTest, TerminationHeldBackUntilTheFileIsRecorded) {
  std::string dir = MakeTempDir();
  std::string halfWritten = dir + "/map.bsp.saving-abc123";
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        {
          TerminationSignalsHeld held;
          std::raise(SIGTERM);
          WriteFileBytes(halfWritten, "");
          SetHalfWrittenFile(halfWritten.c_str());
        }
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(DirectoryListing(dir), std::vector<std::string>{});
}

}  // namespace
