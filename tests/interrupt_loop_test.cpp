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

#include "mapbuild_probe.h"
#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "program_support.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kMap[] = "pd_start.bsp";

pid_t StartLumo(const std::string& directory, const char* threads = nullptr, bool extra = false) {
  pid_t child = fork();
  if (child == 0) {
    setsid();
    if (threads) setenv("LUMO_THREADS", threads, 1);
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
    if (extra) execl(LUMO_BINARY, LUMO_BINARY, "-extra", "keep.bsp", static_cast<char*>(nullptr));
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
  SKIP_WITHOUT_SHARED_MAP(kMap);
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

// A small room under a thousand lights whose line tests all walk a chain
// of nodes as deep as a map may have: with -extra every face takes half a
// minute or more to light.
std::string MakeMapOfEndlessFaces(const std::string& directory) {
  std::string scene = "world 0 0 0 256 256 256\n";
  for (int i = 0; i < 1000; ++i) {
    scene += "light " + std::to_string(38 + i % 10 * 20) + " " + std::to_string(38 + i / 10 % 10 * 20) + " " +
             std::to_string(38 + i / 100 * 20) + " 300\n";
  }
  BuiltMap built = BuildSceneMap(scene, directory);
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  Status loaded = LoadBSPFile(built.mapPath, disk, *bsp);
  EXPECT_TRUE(loaded.ok()) << loaded.message();
  if (!loaded.ok()) return "";

  // Every point lies in front of the plane x = -100000, so each line test
  // goes from node to node down the whole chain before it reaches the
  // room's own tree.
  BspData& map = *bsp;
  const int32_t own = map.nodeCount;
  const int32_t chain = MAX_MAP_NODES - own;
  const int32_t plane = map.planeCount++;
  map.planes[plane] = BspPlane{{1, 0, 0}, -100000, 0};
  for (int32_t n = own - 1; n >= 0; --n) {
    BspNode node = map.nodes[n];
    for (int16_t& child : node.children) {
      if (child >= 0) child = static_cast<int16_t>(child + chain);
    }
    map.nodes[n + chain] = node;
  }
  for (int32_t n = 0; n < chain; ++n) {
    map.nodes[n] = map.nodes[chain];
    map.nodes[n].planeIndex = plane;
    map.nodes[n].children[0] = static_cast<int16_t>(n + 1);
    map.nodes[n].children[1] = -1;
    map.nodes[n].numFaces = 0;
  }
  map.nodeCount = MAX_MAP_NODES;
  for (int32_t m = 1; m < map.modelCount; ++m) map.models[m].headNodes[0] += chain;
  const std::string path = directory + "/keep.bsp";
  Status saved = SaveBSPFile(map, path, disk);
  EXPECT_TRUE(saved.ok()) << saved.message();
  return path;
}

TEST(InterruptLoopTest, CtrlCEndsARunInsideAFaceThatTakesMinutes) {
  const std::string directory = MakeTempDir();
  const std::string path = MakeMapOfEndlessFaces(directory);
  ASSERT_FALSE(HasFailure());
  const std::string original = ReadFileBytes(path);
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string("LUMO_THREADS=") + threads);
    pid_t process = StartLumo(directory, threads, true);
    ASSERT_GT(process, 0);
    int status = 0;
    ASSERT_TRUE(WaitForHandler(process, &status)) << "ended before lighting, status " << status;
    // Well past the load and the tree, into the first faces.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(waitpid(process, &status, WNOHANG), 0) << "the faces were lit too soon to show anything";
    kill(process, SIGINT);
    const Clock::time_point sent = Clock::now();
    bool ended = false;
    while (!(ended = waitpid(process, &status, WNOHANG) == process) && Clock::now() - sent < std::chrono::seconds(120)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    if (!ended) {
      kill(process, SIGKILL);
      waitpid(process, &status, 0);
      FAIL() << "still lighting 120 s after Ctrl+C";
    }
    // A run that lit the face out before it looked would take the face's
    // half minute and more (more still on a busy machine); one that looks
    // takes a fraction of a second, and the bound leaves a busy machine
    // many times that.
    EXPECT_LT(seconds, 10.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(LeftoverFiles(directory), (std::vector<std::string>{"scene.bsp", "scene.txt"}));
  }
}

}  // namespace
