// Lights every lightable shared map in the three modes, first in the plain
// step order (every line test the steps name) and then in lumo's order, and
// reports per map and mode: faces, line tests of both orders and processor
// seconds (user + system, so pauses would not count). The line test alone is
// timed by line_of_sight_bench.
//
//   taskset -c 3 build/lighting_bench [--benchmark_filter=...]
//
// After the benchmarks a Markdown table of the runs is printed.

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "light_run_support.h"

namespace {

const char* const kMaps[] = {
    "brick01.bsp",     "prefab_spawner.bsp", "prefab_shadows.bsp", "prefab_styles.bsp",
    "pd_keys.bsp",     "pd_lightning.bsp",   "pd_start.bsp",       "pd_change_dest_unlit.bsp",
};
const LightMode kModes[] = {LightMode::kNormal, LightMode::kExtra, LightMode::kFast};

constexpr int kRepeats = 3;  // each figure is the mean processor time of this many runs

struct Row {
  int32_t faces = 0;
  int64_t literalTests = 0;
  int64_t lumoTests = 0;
  double literalSeconds = 0;
  double lumoSeconds = 0;
};
std::map<std::string, Row> rows;  // by "map mode"
std::vector<std::string> rowOrder;

void LightWholeMapBenchmark(benchmark::State& state, const char* map, LightMode mode, bool literal) {
  std::string source = std::string(LUMO_SHARED_MAPS) + "/" + map;
  std::string key = std::string(map) + " " + LightModeName(mode);
  LightRunCounts counts;
  double seconds = 0;
  for (auto _ : state) {
    double started = ProcessSeconds();
    counts = LightFileInProcess(source, mode, literal);
    seconds += ProcessSeconds() - started;
  }
  seconds /= static_cast<double>(state.iterations());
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
  for (const char* map : kMaps) {
    for (LightMode mode : kModes) {
      for (bool literal : {true, false}) {
        std::string name = std::string("Light/") + map + "/" + LightModeName(mode) + (literal ? "/plain" : "/lumo");
        benchmark::RegisterBenchmark(name.c_str(), LightWholeMapBenchmark, map, mode, literal)
            ->Iterations(kRepeats)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
