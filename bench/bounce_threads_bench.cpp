// The rounds of bounced light against the face loop, on 1, 2, 4 and 8
// threads and the default count: wall-clock and processor seconds of one
// round of bounced light (the first, direct round and one round of
// reflection) and of the plain face loop of the same map under -modern,
// and each one's speed-up over one thread. The maps are pd_start.bsp and
// pd_lightning.bsp from the shared maps, given one round of bounced light
// at the default reflectance, and the grid of 8 x 8 rooms. Each figure is
// the median of five rounds in which the counts take turns; the bounced
// light of every count is checked against one thread's.
//
//   build/bounce_threads_bench [--benchmark_filter=...]
//
// After the benchmarks a Markdown table of the medians is printed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "common/signals.h"
#include "console/console.h"
#include "console/display.h"
#include "driver/bounce_stage.h"
#include "driver/face_loop.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "driver/thread_count.h"
#include "entities/entity_parser.h"
#include "entities/targets.h"
#include "bench_support.h"
#include "light_run_support.h"

namespace {


struct LoadedMap {
  MapJob job;
  std::vector<BspFace> unlitFaces;
  std::vector<float> bounced;  // one thread's total, once known
};

std::map<std::string, std::unique_ptr<LoadedMap>> loaded;

LoadedMap* Load(const std::string& path) {
  auto& slot = loaded[path];
  if (slot) return slot.get();
  auto map = std::make_unique<LoadedMap>();
  PosixDisk disk;
  Console console;
  Display display(console, SystemDisplayTime(), ProcessInterrupt());
  LightSettings settings = SettingsFor(LightMode::kModern);
  Status s = LoadBSPFile(path, disk, *map->job.bsp);
  if (s.ok()) s = LoadEntities(*map->job.bsp, map->job.entities, display);
  if (s.ok()) s = LinkTargets(*map->job.bsp, map->job.entities, display);
  if (s.ok()) s = BuildLightSet(*map->job.bsp, map->job.entities, settings, display, ProcessInterrupt(), map->job.lights);
  if (s.ok()) s = BuildTraceTree(*map->job.bsp, map->job.tree, display);
  if (!s.ok()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), s.message().c_str());
    return nullptr;
  }
  map->job.lights.bounce = Bounce{1, kDefaultReflectance};
  map->unlitFaces.assign(map->job.bsp->faces, map->job.bsp->faces + map->job.bsp->faceCount);
  slot = std::move(map);
  return slot.get();
}

struct Row {
  std::vector<double> wall, processor;
};
// By stage ("bounce", "face loop"), map, then threads.
std::map<std::string, std::map<std::string, std::map<int32_t, Row>>> rows;
std::vector<std::string> mapOrder;

void Measure(benchmark::State& state, std::string stage, std::string name, std::string path, int32_t threads) {
  LoadedMap* map = Load(path);
  if (!map) {
    state.SkipWithError("map not available");
    return;
  }
  BspData& bsp = *map->job.bsp;
  const LightSettings settings = SettingsFor(LightMode::kModern);
  const LightingInputs inputs{bsp, map->job.lights, map->job.tree, settings, ProcessInterrupt()};
  Row& row = rows[stage][name][threads];
  if (std::find(mapOrder.begin(), mapOrder.end(), name) == mapOrder.end()) mapOrder.push_back(name);
  for (auto _ : state) {
    Console console;
    Display display(console, SystemDisplayTime(), ProcessInterrupt());
    display.SetPauseMilliseconds(0);
    FaceLoopOnDisplay view(display);
    BouncedLight bounce;
    FaceLoopStatistics statistics;
    std::copy(map->unlitFaces.begin(), map->unlitFaces.end(), bsp.faces);
    auto wallStart = std::chrono::steady_clock::now();
    double processorStart = ProcessSeconds();
    // The face loop lights every face itself, as without bounced light.
    Status s = stage == "bounce" ? BounceLight(inputs, threads, bounce, display)
                                 : LightAllFaces(inputs, threads, bsp, display, view, statistics);
    double processor = ProcessSeconds() - processorStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!s.ok()) {
      state.SkipWithError(s.message().c_str());
      return;
    }
    state.SetIterationTime(wall);
    row.wall.push_back(wall);
    row.processor.push_back(processor);
    if (stage == "bounce") {
      if (map->bounced.empty()) map->bounced = bounce.total;
      if (bounce.total != map->bounced) state.SkipWithError("the bounced light differs from one thread's");
    }
  }
}

void PrintTable(const std::vector<int32_t>& counts) {
  if (mapOrder.empty()) return;
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("\n-modern, one round of bounced light; %ld cores online, default %d threads, load average %.2f at the end\n\n",
              cores, DefaultLightingThreads(), load[0]);
  std::printf(
      "| map | threads | bounce wall s | bounce processor s | bounce speed-up | face loop wall s | face loop speed-up | "
      "bounce / face loop speed-up |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const std::string& name : mapOrder) {
    const double bounceOne = Median(rows["bounce"][name][1].wall);
    const double loopOne = Median(rows["face loop"][name][1].wall);
    for (int32_t threads : counts) {
      const Row& bounce = rows["bounce"][name][threads];
      const Row& loop = rows["face loop"][name][threads];
      if (bounce.wall.empty() || loop.wall.empty()) continue;
      const double bounceUp = bounceOne / Median(bounce.wall);
      const double loopUp = loopOne / Median(loop.wall);
      std::printf("| %s | %d | %.3f | %.3f | %.2f | %.3f | %.2f | %.2f |\n", name.c_str(), threads,
                  Median(bounce.wall), Median(bounce.processor), bounceUp, Median(loop.wall), loopUp,
                  bounceUp / loopUp);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const BenchFolder folder;
  if (!folder.made()) return 1;
  const std::vector<int32_t> counts = ThreadCountsToCompare();

  std::vector<std::pair<std::string, std::string>> maps = {
      {"pd_start.bsp", std::string(LUMO_SHARED_MAPS) + "/pd_start.bsp"},
      {"pd_lightning.bsp", std::string(LUMO_SHARED_MAPS) + "/pd_lightning.bsp"},
      {"64 rooms", RoomGridMap(folder.path(), 8)},
  };
  constexpr int kRounds = 5;
  for (const auto& [name, path] : maps) {
    for (int round = 1; round <= kRounds; ++round) {
      for (const char* stage : {"bounce", "face loop"}) {
        for (int32_t threads : counts) {
          std::string title = std::string(stage) + "/" + name + "/threads:" + std::to_string(threads) +
                              "/round:" + std::to_string(round);
          benchmark::RegisterBenchmark(title.c_str(), Measure, stage, name, path, threads)
              ->Iterations(1)
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable(counts);
  return 0;
}
