#pragma once

// Lights a BSP file in-process the way a run does and reports what the line
// tests cost. Shared by the byte-identity test and the lighting benchmarks;
// header only so that the benchmarks need nothing from the test executable.

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "common/disk.h"
#include "common/signals.h"
#include "console/console.h"
#include "console/display.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "memory_disk.h"

// The command line's modes, in the classic and in the modern model.
enum class LightMode { kNormal, kExtra, kFast, kModern, kModernExtra, kModernFast };

// The processor seconds the process has used so far, all threads together.
inline double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline const char* LightModeName(LightMode mode) {
  switch (mode) {
    case LightMode::kNormal: return "normal";
    case LightMode::kExtra: return "extra";
    case LightMode::kFast: return "fast";
    case LightMode::kModern: return "modern";
    case LightMode::kModernExtra: return "modern_extra";
    case LightMode::kModernFast: return "modern_fast";
  }
  return "?";
}

struct LightRunCounts {
  std::string failure;  // the message of a run that failed; empty when it succeeded
  int32_t faces = 0;
  int64_t gridLineTests = 0;
  int64_t contributionLineTests = 0;
  int32_t pauses = 0;  // one after each warning
  // Every cell of the display at the end: character, foreground and
  // background, row by row. The clock stands still, so the elapsed time
  // and the memory figure are never drawn.
  std::string screen;
  // The map as the run saved it (the bytes it was given when it failed)
  // and the message lines it logged.
  std::string map;
  std::string log;
  int64_t LineTests() const { return gridLineTests + contributionLineTests; }
};

inline LightSettings SettingsFor(LightMode mode) {
  LightSettings settings;
  settings.extraSampling = mode == LightMode::kExtra || mode == LightMode::kModernExtra;
  settings.fastScan = mode == LightMode::kFast || mode == LightMode::kModernFast;
  const bool modern = mode == LightMode::kModern || mode == LightMode::kModernExtra || mode == LightMode::kModernFast;
  settings.model = modern ? LightModel::kModern : LightModel::kClassic;
  return settings;
}

// Lights the map's bytes in memory as a run lights a file (load, entities,
// tree, face loop, entity text, save) on a display of its own without a
// terminal, in the plain step order when literal is set, with faces lit on
// the given number of threads. Pauses after warnings are counted but take
// no time; Ctrl+C stops it as it stops a run.
inline LightRunCounts LightMapInProcess(std::string mapBytes, LightMode mode, bool literal, int32_t threads = 1) {
  const std::string mapPath = "map.bsp";
  const std::string logPath = "map.log";
  MemoryDisk disk;
  disk.SetFile(mapPath, std::move(mapBytes));
  Console console;
  // A pause of no length never sleeps; the clock stands still.
  Display display(console, DisplayTime{[] { return int32_t{0}; }, SystemDisplayTime().sleep}, ProcessInterrupt());
  display.SetPauseMilliseconds(0);
  std::unique_ptr<AppendableFile> log = disk.OpenForAppending(logPath);
  display.SetLog(log.get());
  MapJob job;
  job.reference.literalStepOrder = literal;
  FaceLoopOnDisplay faceLoop(display);
  Status status =
      LightWholeMap(mapPath, SettingsFor(mode), threads, ProcessInterrupt(), disk, display, faceLoop, job);
  display.SetLog(nullptr);
  log.reset();

  LightRunCounts counts;
  counts.map = disk.FileText(mapPath);
  counts.log = disk.FileText(logPath);
  if (!status.ok()) counts.failure = status.interrupted() ? "interrupted" : status.message();
  counts.faces = job.bsp->faceCount;
  counts.gridLineTests = job.statistics.gridLineTests;
  counts.contributionLineTests = job.statistics.contributionLineTests;
  counts.pauses = display.pauseCount();
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      ConsoleCell cell = console.ReadCell(column, row);
      counts.screen += static_cast<char>(cell.character);
      counts.screen += static_cast<char>(cell.color);
    }
    counts.screen += '\n';
  }
  return counts;
}

// The same for the map in the file at source, which stays as it is.
inline LightRunCounts LightFileInProcess(const std::string& source, LightMode mode, bool literal,
                                         int32_t threads = 1) {
  FileBytes bytes;
  PosixDisk disk;
  if (Status s = disk.ReadFile(source, std::numeric_limits<int64_t>::max(), &bytes); !s.ok()) {
    LightRunCounts counts;
    counts.failure = s.message();
    return counts;
  }
  return LightMapInProcess(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode, literal,
                           threads);
}

// The scenes of bench/scaling.sh: side x side rooms of 256 x 256 x 192 units
// joined by doorways, each with a pillar, a linear light and an
// inverse-square light.
inline std::string RoomGridScene(int side) {
  std::string text;
  char line[128];
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
  };
  const int pitch = 272;
  const int size = side * pitch - 16;
  add("world 0 0 0 %d %d 192\n", size, size);
  for (int i = 1; i < side; ++i) {
    int w = i * pitch - 16;
    for (int j = 0; j < side; ++j) {
      int a = j * pitch, b = a + 256, m = a + 128;
      add("box %d %d 0 %d %d 192\n", w, a, w + 16, m - 40);
      add("box %d %d 0 %d %d 192\n", w, m + 40, w + 16, b);
      add("box %d %d 112 %d %d 192\n", w, m - 40, w + 16, m + 40);
      add("box %d %d 0 %d %d 192\n", a, w, m - 40, w + 16);
      add("box %d %d 0 %d %d 192\n", m + 40, w, b, w + 16);
      add("box %d %d 112 %d %d 192\n", m - 40, w, m + 40, w + 16);
      add("box %d %d 0 %d %d 192\n", w, w, w + 16, w + 16);
    }
  }
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      int x = i * pitch, y = j * pitch;
      add("box %d %d 0 %d %d 144\n", x + 112, y + 144, x + 144, y + 176);
      add("light %d %d 160 300\n", x + 64, y + 64);
      add("light %d %d 96 250 angle 1\n", x + 200, y + 200);
    }
  }
  return text;
}
