// The stages of a run one by one, on the shared maps and the room grid: the
// process's own start and exit, the load, the entities and their lights, the
// line-of-sight tree, the face loop (with the time until its first face is
// stored on every core, and on one thread), the entity text, and the save
// with its flush to disk. Each figure is the fastest of the rounds, in
// milliseconds; a Markdown table is printed.
//
//   build/serial_stages_bench [ROUNDS]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "common/signals.h"
#include "console/console.h"
#include "console/display.h"
#include "driver/face_loop.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "driver/thread_count.h"
#include "entities/entity_parser.h"
#include "entities/entity_text.h"
#include "entities/targets.h"
#include "light_run_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The wall time of running lumo with arguments, its output thrown away.
double RunMilliseconds(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = std::string(LUMO_BUILD_DIR) + "/lumo";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const Clock::time_point end = Clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return Milliseconds(start, end);
}

struct Stages {
  double load = 1e9, entities = 1e9, tree = 1e9, firstFace = 1e9, loop = 1e9, loopOne = 1e9, text = 1e9, save = 1e9,
         whole = 1e9;
};

void Keep(double& best, double value) { best = std::min(best, value); }

// The time from the loop's start until its first face is stored: the
// face loop's view marks it.
class FirstFaceView : public FaceLoopOnDisplay {
 public:
  explicit FirstFaceView(Display& display) : FaceLoopOnDisplay(display) {}
  void ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness) override {
    if (!seen_) {
      seen_ = true;
      first_ = Clock::now();
    }
    FaceLoopOnDisplay::ShowFace(face, faceBrightness, levelBrightness);
  }
  Clock::time_point first() const { return first_; }

 private:
  bool seen_ = false;
  Clock::time_point first_;
};

void Measure(const std::string& source, const std::string& work, Stages& best) {
  const std::string copy = work + "/stage.bsp";
  std::system(("cp " + source + " " + copy + " && chmod u+w " + copy).c_str());
  PosixDisk disk;
  for (int32_t threads : {DefaultLightingThreads(), 1}) {
    MapJob job;
    Console console;
    Display display(console, SystemDisplayTime(), ProcessInterrupt());
    FirstFaceView view(display);
    display.SetPauseMilliseconds(0);
    LightSettings settings = SettingsFor(LightMode::kNormal);
    BspData& bsp = *job.bsp;
    Clock::time_point t0 = Clock::now();
    if (!LoadBSPFile(copy, disk, bsp).ok()) return;
    Clock::time_point t1 = Clock::now();
    if (!LoadEntities(bsp, job.entities, display).ok()) return;
    if (!BuildLightSet(bsp, job.entities, settings, display, ProcessInterrupt(), job.lights).ok()) return;
    Clock::time_point t2 = Clock::now();
    if (!BuildTraceTree(bsp, job.tree, display).ok()) return;
    Clock::time_point t3 = Clock::now();
    const LightingInputs inputs{bsp, job.lights, job.tree, settings, ProcessInterrupt()};
    if (!LightAllFaces(inputs, threads, bsp, display, view, job.statistics).ok()) return;
    Clock::time_point t4 = Clock::now();
    if (!WriteEntityText(job.entities, bsp, display).ok()) return;
    Clock::time_point t5 = Clock::now();
    if (!SaveBSPFile(bsp, copy, disk).ok()) return;
    Clock::time_point t6 = Clock::now();
    if (threads == 1) {
      Keep(best.loopOne, Milliseconds(t3, t4));
      continue;
    }
    Keep(best.load, Milliseconds(t0, t1));
    Keep(best.entities, Milliseconds(t1, t2));
    Keep(best.tree, Milliseconds(t2, t3));
    Keep(best.firstFace, Milliseconds(t3, view.first()));
    Keep(best.loop, Milliseconds(t3, t4));
    Keep(best.text, Milliseconds(t4, t5));
    Keep(best.save, Milliseconds(t5, t6));
  }
  Keep(best.whole, RunMilliseconds({copy}));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  setenv("LUMO_PAUSE", "0", 1);
  char pattern[] = "/tmp/lumo-stages-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return 1;
  const std::string work = made;
  std::vector<std::pair<std::string, std::string>> maps;
  for (const char* name : {"pd_start", "pd_change_dest_unlit", "pd_lightning", "pd_keys", "prefab_shadows"}) {
    maps.emplace_back(name, std::string(LUMO_SHARED_MAPS) + "/" + name + ".bsp");
  }
  double process = 1e9;
  for (int r = 0; r < rounds; ++r) Keep(process, RunMilliseconds({}));  // the usage error: start and exit alone
  std::printf("Process start and exit (lumo without arguments): %.2f ms\n\n", process);
  std::printf("| map | load | entities and lights | tree | loop to first face | face loop | face loop, 1 thread | entity text | save | whole run |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const auto& [name, path] : maps) {
    if (access(path.c_str(), R_OK) != 0) {
      std::printf("| %s | missing | | | | | | | | |\n", name.c_str());
      continue;
    }
    Stages best;
    for (int r = 0; r < rounds; ++r) Measure(path, work, best);
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", name.c_str(), best.load,
                best.entities, best.tree, best.firstFace, best.loop, best.loopOne, best.text, best.save, best.whole);
  }
  std::system(("rm -rf " + work).c_str());
  return 0;
}
