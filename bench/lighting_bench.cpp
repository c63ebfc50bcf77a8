// Lights every lightable shared map in the three modes, first in the plain
// step order (every line test the steps name) and then in lumo's order, and
// reports per map and mode: faces, line tests of both orders and processor
// seconds. A second benchmark times the line test alone on segments from the
// lights of a real map to points in front of its faces.
//
//   taskset -c 3 build-fast/lighting_bench [--benchmark_filter=...]
//
// After the benchmarks a Markdown table of the runs is printed.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../tests/light_run_support.h"
#include "lighting/trace_tree.h"

namespace {

const char* const kMaps[] = {
    "brick01.bsp",     "prefab_spawner.bsp", "prefab_shadows.bsp", "prefab_styles.bsp",
    "pd_keys.bsp",     "pd_lightning.bsp",   "pd_start.bsp",       "pd_change_dest_unlit.bsp",
};
const LightMode kModes[] = {LightMode::kNormal, LightMode::kExtra, LightMode::kFast};

std::string workDir;

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Row {
  int32_t faces = 0;
  int64_t literalTests = 0;
  int64_t lumoTests = 0;
  double literalSeconds = 0;
  double lumoSeconds = 0;
};
std::map<std::string, Row> rows;  // by "map mode"
std::vector<std::string> rowOrder;

void LightMap(benchmark::State& state, const char* map, LightMode mode, bool literal) {
  std::string source = std::string(LUMO_SHARED_MAPS) + "/" + map;
  std::string key = std::string(map) + " " + LightModeName(mode);
  LightRunCounts counts;
  double seconds = 0;
  for (auto _ : state) {
    double started = ProcessSeconds();
    counts = LightFileInProcess(source, workDir + "/lit.bsp", mode, literal);
    seconds = ProcessSeconds() - started;
  }
  Row& row = rows[key];
  if (row.faces == 0) rowOrder.push_back(key);
  row.faces = counts.faces;
  (literal ? row.literalTests : row.lumoTests) = counts.LineTests();
  (literal ? row.literalSeconds : row.lumoSeconds) = seconds;
  state.counters["faces"] = counts.faces;
  state.counters["grid_tests"] = static_cast<double>(counts.gridLineTests);
  state.counters["light_tests"] = static_cast<double>(counts.contributionLineTests);
  state.counters["tests_per_s"] =
      benchmark::Counter(static_cast<double>(counts.LineTests()), benchmark::Counter::kIsIterationInvariantRate);
}

// Segments from every light of pd_start.bsp to points 1 unit in front of
// random face vertices: the mix of hits and misses that lighting makes.
void LineTestAlone(benchmark::State& state) {
  std::string source = std::string(LUMO_SHARED_MAPS) + "/pd_start.bsp";
  LightFileInProcess(source, workDir + "/lit.bsp", LightMode::kFast, false);
  std::vector<Vec3> lights;
  for (int32_t e = 0; e < entityCount; ++e) {
    if (entityTable[e].lightLevel != 0) lights.push_back(entityTable[e].origin);
  }
  std::mt19937 random(29);
  std::vector<std::pair<Vec3, Vec3>> segments;
  for (int i = 0; i < 65536; ++i) {
    const BspFace& face = bspData.faces[random() % static_cast<uint32_t>(bspData.faceCount)];
    int32_t edge = bspData.surfEdges[face.firstEdge];
    const BspVertex& vertex = bspData.vertexes[bspData.edges[edge >= 0 ? edge : -edge].v[edge >= 0 ? 0 : 1]];
    const BspPlane& plane = bspData.planes[face.planeIndex];
    double side = face.side ? -1 : 1;
    Vec3 point{vertex.point[0] + side * plane.normal[0], vertex.point[1] + side * plane.normal[1],
               vertex.point[2] + side * plane.normal[2]};
    segments.emplace_back(lights[random() % lights.size()], point);
  }
  int64_t clear = 0;
  for (auto _ : state) {
    for (const auto& segment : segments) clear += TestLineOfSight(segment.first, segment.second);
  }
  benchmark::DoNotOptimize(clear);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
  state.counters["clear_share"] =
      static_cast<double>(clear) / static_cast<double>(state.iterations() * static_cast<int64_t>(segments.size()));
}

void PrintTable() {
  if (rowOrder.empty()) return;
  std::printf("\n| map | mode | faces | plain s | lumo s | speed-up | plain line tests | lumo line tests | share |"
              " plain tests/s | lumo tests/s |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  double plainTotal = 0, lumoTotal = 0;
  for (const std::string& key : rowOrder) {
    const Row& row = rows[key];
    size_t space = key.find(' ');
    plainTotal += row.literalSeconds;
    lumoTotal += row.lumoSeconds;
    auto rate = [](int64_t tests, double seconds) { return seconds > 0 ? static_cast<double>(tests) / seconds : 0; };
    std::printf("| %s | %s | %d | %.3f | %.3f | %.2f | %lld | %lld | %.1f%% | %.3g | %.3g |\n",
                key.substr(0, space).c_str(), key.substr(space + 1).c_str(), row.faces, row.literalSeconds,
                row.lumoSeconds, row.lumoSeconds > 0 ? row.literalSeconds / row.lumoSeconds : 0,
                static_cast<long long>(row.literalTests), static_cast<long long>(row.lumoTests),
                row.literalTests > 0 ? 100.0 * static_cast<double>(row.lumoTests) / static_cast<double>(row.literalTests)
                                     : 0,
                rate(row.literalTests, row.literalSeconds), rate(row.lumoTests, row.lumoSeconds));
  }
  std::printf("| all | | | %.3f | %.3f | %.2f | | | | | |\n", plainTotal, lumoTotal,
              lumoTotal > 0 ? plainTotal / lumoTotal : 0);
}

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/lumo-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  workDir = dir;
  for (const char* map : kMaps) {
    for (LightMode mode : kModes) {
      for (bool literal : {true, false}) {
        std::string name = std::string("Light/") + map + "/" + LightModeName(mode) + (literal ? "/plain" : "/lumo");
        benchmark::RegisterBenchmark(name.c_str(), LightMap, map, mode, literal)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RegisterBenchmark("LineTestAlone", LineTestAlone)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  std::remove((workDir + "/lit.bsp").c_str());
  rmdir(dir);
  return 0;
}
