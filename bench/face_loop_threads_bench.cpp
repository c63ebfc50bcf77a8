// The face loop on 1, 2, 4 and 8 threads and on the default count (every
// core the process may use): wall-clock and processor seconds of lighting
// every face of a loaded map, and the speed-up over one thread. The maps are
// pd_start.bsp and pd_change_dest_unlit.bsp from the shared maps and the
// grid of 8 x 8 rooms, all with -extra. Each figure is the median of seven
// rounds in which the counts take turns; the bytes of every count are
// checked against one thread's.
//
//   build/face_loop_threads_bench [--benchmark_filter=...]
//
// After the benchmarks a Markdown table of the medians is printed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
#include "bench_support.h"
#include "light_run_support.h"
#include "lighting/classic_lights.h"

namespace {


// A map loaded up to the face loop, as the run has it when the loop starts.
struct LoadedMap {
  MapJob job;
  std::vector<BspFace> unlitFaces;
  std::string litBytes;  // the light data of one thread, once known
};

std::map<std::string, std::unique_ptr<LoadedMap>> loaded;

LoadedMap* Load(const std::string& path) {
  auto& slot = loaded[path];
  if (slot) return slot.get();
  auto map = std::make_unique<LoadedMap>();
  PosixDisk disk;
  Console console;
  Display display(console, SystemDisplayTime(), ProcessInterrupt());
  Status s = LoadBSPFile(path, disk, *map->job.bsp);
  if (s.ok()) s = LoadEntities(*map->job.bsp, map->job.entities, display);
  if (s.ok()) s = BuildTraceTree(*map->job.bsp, map->job.tree, display);
  if (!s.ok()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), s.message().c_str());
    return nullptr;
  }
  map->unlitFaces.assign(map->job.bsp->faces, map->job.bsp->faces + map->job.bsp->faceCount);
  slot = std::move(map);
  return slot.get();
}

struct Row {
  std::vector<double> wall, processor;
};
std::map<std::string, std::map<int32_t, Row>> rows;  // by map, then threads
std::vector<std::string> mapOrder;

void LightFaces(benchmark::State& state, std::string name, std::string path, int32_t threads) {
  LoadedMap* map = Load(path);
  if (!map) {
    state.SkipWithError("map not available");
    return;
  }
  BspData& bsp = *map->job.bsp;
  LightSettings settings = SettingsFor(LightMode::kExtra);
  const LightSet lights = ClassicLightsOf(map->job.entities);
  const LightingInputs inputs{bsp, lights, map->job.tree, settings, ProcessInterrupt()};
  Row& row = rows[name][threads];
  if (std::find(mapOrder.begin(), mapOrder.end(), name) == mapOrder.end()) mapOrder.push_back(name);
  for (auto _ : state) {
    std::copy(map->unlitFaces.begin(), map->unlitFaces.end(), bsp.faces);
    Console console;
    Display display(console, SystemDisplayTime(), ProcessInterrupt());
    display.SetPauseMilliseconds(0);
    FaceLoopOnDisplay view(display);
    FaceLoopStatistics statistics;
    auto wallStart = std::chrono::steady_clock::now();
    double processorStart = ProcessSeconds();
    Status s = LightAllFaces(inputs, threads, bsp, display, view, statistics);
    double processor = ProcessSeconds() - processorStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!s.ok()) {
      state.SkipWithError(s.message().c_str());
      return;
    }
    state.SetIterationTime(wall);
    row.wall.push_back(wall);
    row.processor.push_back(processor);
    std::string bytes(reinterpret_cast<const char*>(bsp.lightData()), static_cast<size_t>(bsp.lightDataSize()));
    if (map->litBytes.empty()) map->litBytes = bytes;
    if (bytes != map->litBytes) state.SkipWithError("the light data differs from one thread's");
  }
  state.counters["processor_s"] = row.processor.empty() ? 0 : row.processor.back();
}

void PrintTable(const std::vector<int32_t>& counts) {
  if (mapOrder.empty()) return;
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("\nFace loop, -extra; %ld cores online, default %d threads, load average %.2f at the end\n\n", cores,
              DefaultLightingThreads(), load[0]);
  std::printf("| map | threads | wall s | processor s | speed-up |\n|---|---:|---:|---:|---:|\n");
  for (const std::string& name : mapOrder) {
    const double one = Median(rows[name][1].wall);
    for (int32_t threads : counts) {
      const Row& row = rows[name][threads];
      if (row.wall.empty()) continue;
      const double wall = Median(row.wall);
      std::printf("| %s | %d | %.3f | %.3f | %.2f |\n", name.c_str(), threads, wall, Median(row.processor),
                  wall > 0 ? one / wall : 0);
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
      {"pd_change_dest_unlit.bsp", std::string(LUMO_SHARED_MAPS) + "/pd_change_dest_unlit.bsp"},
      {"64 rooms", RoomGridMap(folder.path(), 8)},
  };
  // The counts take turns within each round, so that the machine's drift
  // touches them alike; each figure is the median over the rounds.
  constexpr int kRounds = 7;
  for (const auto& [name, path] : maps) {
    for (int round = 1; round <= kRounds; ++round) {
      for (int32_t threads : counts) {
        std::string title =
            "FaceLoop/" + name + "/threads:" + std::to_string(threads) + "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(title.c_str(), LightFaces, name, path, threads)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable(counts);
  return 0;
}
