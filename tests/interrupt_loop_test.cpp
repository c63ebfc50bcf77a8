// Ctrl+C and kill at moments spread over a whole run of a real map: the map is
// always either the original bytes or the bytes of a complete run, never
// anything in between.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_support.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kMap[] = "pd_start.bsp";

pid_t StartLumo(const std::string& directory) {
  pid_t child = fork();
  if (child == 0) {
    setsid();
    // Earlier tests in this process may have blocked or ignored signals, and
    // both would survive the exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    int quiet = open("/dev/null", O_RDWR);
    if (quiet < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(quiet, 0);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(LUMO_BINARY, LUMO_BINARY, "keep.bsp", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Until lumo has set up its display it holds the default action for SIGINT,
// which ends it before it has touched any file; the moments are counted from
// when its handler is in place, read from the caught-signals mask.
// Before the exec the child is a copy of this test process, which may catch
// SIGINT itself, so the mask counts only once the child runs lumo.
bool CatchesInterrupt(pid_t process) {
  static const std::string lumo = [] {
    char resolved[PATH_MAX];
    return std::string(realpath(LUMO_BINARY, resolved) ? resolved : LUMO_BINARY);
  }();
  char running[PATH_MAX] = {};
  std::string exe = "/proc/" + std::to_string(process) + "/exe";
  if (readlink(exe.c_str(), running, sizeof running - 1) <= 0 || lumo != running) return false;
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  }
  return false;
}

// Waits for the handler, or for the process to end first; false if it ended.
bool WaitForHandler(pid_t process, int* status) {
  for (;;) {
    if (CatchesInterrupt(process)) return true;
    if (waitpid(process, status, WNOHANG) == process) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::vector<std::string> LeftoverFiles(const std::string& directory) {
  std::vector<std::string> names;
  ProgramResult listing = RunProgram("/bin/ls", {"-A", directory});
  for (size_t start = 0, end; (end = listing.standardOutput.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string name = listing.standardOutput.substr(start, end - start);
    if (name != "keep.bsp" && name != "keep.log") names.push_back(name);
  }
  return names;
}

TEST(InterruptLoopTest, MapIsOriginalOrCompleteAfterCtrlCOrKillAtAnyMoment) {
  if (!SharedMapExists(kMap)) GTEST_SKIP() << "shared maps not available";
  const std::string original = ReadFileBytes(SharedMapPath(kMap));

  std::string fullDirectory = MakeTempDir();
  std::string fullPath = CopyFileTo(SharedMapPath(kMap), fullDirectory, "keep.bsp");
  Clock::time_point started = Clock::now();
  ProgramResult full = RunLumo({"keep.bsp"}, fullDirectory);
  const double runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  ASSERT_EQ(full.exitStatus, 0) << full.standardOutput;
  const std::string complete = ReadFileBytes(fullPath);
  ASSERT_NE(complete, original);

  // Dense at both ends, where the load and the save are short.
  const double moments[] = {0, 0.002, 0.01, 0.04, 0.15, 0.35, 0.55, 0.75, 0.92, 0.97, 0.99, 1.0};
  int interruptedEarly = 0, interruptedLate = 0, finished = 0;
  for (int signalNumber : {SIGINT, SIGKILL}) {
    for (double moment : moments) {
      SCOPED_TRACE(std::string(signalNumber == SIGINT ? "SIGINT" : "SIGKILL") + " at " + std::to_string(moment));
      std::string directory = MakeTempDir();
      std::string path = CopyFileTo(SharedMapPath(kMap), directory, "keep.bsp");
      pid_t process = StartLumo(directory);
      ASSERT_GT(process, 0);
      int status = 0;
      bool running = WaitForHandler(process, &status);
      if (running) {
        std::this_thread::sleep_for(std::chrono::duration<double>(moment * runSeconds));
        kill(process, signalNumber);
        ASSERT_EQ(waitpid(process, &status, 0), process);
      }

      const std::string after = ReadFileBytes(path);
      const bool untouched = after == original;
      EXPECT_TRUE(untouched || after == complete) << "the map is neither the original nor a complete run";
      const bool exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (exitedNormally) {
        EXPECT_EQ(after, complete);
        ++finished;
      } else if (signalNumber == SIGINT) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
        EXPECT_EQ(LeftoverFiles(directory), std::vector<std::string>{});
        ++(untouched ? interruptedEarly : interruptedLate);
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // A killed save may leave its temporary file, but nothing else.
        for (const std::string& name : LeftoverFiles(directory))
          EXPECT_EQ(name.rfind("keep.bsp.saving-", 0), 0u) << name;
      }
    }
  }
  // The spread of moments must really have stopped runs in the middle.
  EXPECT_GT(interruptedEarly, 0);
  std::printf("run %.2f s: %d stopped with the original map, %d after the save, %d finished\n", runSeconds,
              interruptedEarly, interruptedLate, finished);
}

}  // namespace
