#include "driver/run.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/fatal_error.h"
#include "common/paths.h"
#include "console/console.h"
#include "console/markup.h"
#include "console/screen.h"
#include "driver/face_loop.h"
#include "driver/run_settings.h"
#include "driver/seer.h"
#include "entities/entity.h"
#include "entities/entity_text.h"
#include "lighting/trace_tree.h"

namespace {

const char kLogRule[] = "-------------------------------------------\n";

// Room for the longest name plus ".bsp" (or ".log") and the zero byte.
constexpr size_t kPathCapacity = 1024;
constexpr size_t kLongestFileArgument = kPathCapacity - 5;

}  // namespace

int RunLumo(const char* fileArgument) {
  SetupScreen();
  GotoCell(2, 1);
  PrintMarkup("$b4$f7Lumo$f4 -");

  char bspPath[kPathCapacity];
  char logPath[kPathCapacity];
  size_t argumentLength = std::strlen(fileArgument);
  if (argumentLength > kLongestFileArgument) {
    FatalError("File name too long (%zu characters; at most %zu)", argumentLength, kLongestFileArgument);
  }
  std::memcpy(bspPath, fileArgument, argumentLength + 1);
  AppendExtensionIfMissing(bspPath, ".bsp");
  std::memcpy(logPath, bspPath, std::strlen(bspPath) + 1);
  RemoveExtension(logPath);
  AppendExtensionIfMissing(logPath, ".log");

  // A log that cannot be opened is no failure: the run goes on without one.
  logFile = std::fopen(logPath, "a");
  if (logFile) {
    std::fprintf(logFile, "\n%s*** BEGIN LUMO ***\n\n", kLogRule);
    std::fflush(logFile);
  }

  GotoCell(10, 1);
  PrintMarkup("$f2%s", bspPath);

  // Every light distance is multiplied by the scale: at 0, below 0 or not a
  // number, each light would seem to lie on or behind every face, and the run
  // would replace the map's lighting with darkness.
  if (!(distanceScale > 0) || !std::isfinite(distanceScale)) {
    FatalError("Bad distance scale %g (-dist needs a positive number)", static_cast<double>(distanceScale));
  }

  LoadBSPFile(bspPath);
  LoadEntities();
  BuildTraceTree();
  LightAllFaces();
  WriteEntityText();
  SaveBSPFile(bspPath);

  // A map without faces has no average; report 0 instead of dividing by zero.
  long average = bspData.faceCount > 0 ? static_cast<long>(brightnessTotal / bspData.faceCount) : 0;
  PrintMessage("Average light level: %ld of 255", average);

  int elapsed = lastClockTime - startTime;
  int hours = elapsed / 3600;
  int minutes = (elapsed / 60) % 60;
  int seconds = elapsed % 60;
  if (logFile) {
    std::fprintf(logFile, "\nLumo completed successfully.  Elapsed time: %02d:%02d:%02d\n", hours, minutes,
                 seconds);
    std::fputs(kLogRule, logFile);
    std::fputs("\n", logFile);
    std::fclose(logFile);
    logFile = nullptr;
  }

  RestoreScreen();
  ReleaseTerminal();
  std::printf("Lumo completed successfully.  Elapsed time: %02d:%02d:%02d\n", hours, minutes, seconds);
  if (!runSeer) return 0;

  std::printf("Running seer...\n");
  ReplaceProcessWithSeer(bspPath, seerFast);
  return 0;
}
