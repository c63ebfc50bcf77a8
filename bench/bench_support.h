#pragma once

// What the face-loop and bounced-light benchmarks share: the room grid built
// into a folder, and the median of a run of figures.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "light_run_support.h"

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
