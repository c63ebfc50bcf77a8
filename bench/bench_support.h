#pragma once

// What the face-loop and bounced-light benchmarks share: a folder of their
// own, the thread counts they compare, the room grid built into the folder,
// and the median of a run of figures.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/thread_count.h"
#include "light_run_support.h"

// A new folder under /tmp, removed with everything in it at the end.
class BenchFolder {
 public:
  BenchFolder() {
    char dir[] = "/tmp/lumo-bench-XXXXXX";
    if (mkdtemp(dir)) path_ = dir;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// 1, 2, 4 and 8 threads, and every core the process may use.
inline std::vector<int32_t> ThreadCountsToCompare() {
  std::vector<int32_t> counts = {1, 2, 4, 8};
  const int32_t every = DefaultLightingThreads();
  if (std::find(counts.begin(), counts.end(), every) == counts.end()) counts.push_back(every);
  return counts;
}

// The grid of side x side rooms built by lumo-mapbuild into dir; "" when it
// cannot be built.
inline std::string RoomGridMap(const std::string& dir, int side) {
  std::string scene = dir + "/rooms.scene";
  std::string map = dir + "/rooms" + std::to_string(side) + ".bsp";
  FILE* out = std::fopen(scene.c_str(), "w");
  if (!out) return "";
  std::fputs(RoomGridScene(side).c_str(), out);
  std::fclose(out);
  std::string command = std::string(LUMO_BUILD_DIR) + "/lumo-mapbuild " + scene + " " + map + " >/dev/null";
  return std::system(command.c_str()) == 0 ? map : "";
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
