// lumo-fuzz: every input is a map file. It is loaded, its entities parsed,
// the tree built, its faces lit, and the result written and loaded again.
// A failure that lumo reports through FatalError is a fine outcome; a crash,
// a sanitizer report, a leak, a hang or a saved map that does not load back
// is not.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp/bsp_format.h"
#include "common/fatal_error.h"
#include "console/console.h"
#include "console/counted_alloc.h"
#include "console/interrupt.h"
#include "driver/face_loop.h"
#include "driver/run_settings.h"
#include "entities/entity.h"
#include "entities/entity_text.h"
#include "entities/switchable_styles.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_data_store.h"
#include "lighting/line_test_counters.h"
#include "lighting/trace_tree.h"

namespace {

struct FatalStop {};

char lastFatalMessage[1024];

void ThrowFatal(const char* message) {
  std::snprintf(lastFatalMessage, sizeof lastFatalMessage, "%s", message);
  throw FatalStop{};
}

// Work per input is bounded so that -timeout catches real hangs only: a
// hostile map can ask for 65535 faces of 18 x 18 luxels under 1024 lights in
// a tree 32767 nodes deep. A face costs at most its samples times the lights
// (and the grid's six tries) times the line test's walk, about the tree's
// depth; past the budget only the first faces are lit.
constexpr int64_t kLineTestBudget = 8000000;
constexpr int64_t kMostLuxels = 18 * 18;

void ResetState() {
  // The tables that point into counted blocks go first.
  std::memset(entityTable, 0, sizeof entityTable);
  entityCount = 0;
  std::memset(switchNames, 0, sizeof switchNames);
  switchCount = 0;
  traceNodes = nullptr;
  traceCursor = 0;
  ReleaseCountedBlocks();
  literalStepOrder = false;
  ClearLineTestCounters();

  std::memset(&bspData, 0, sizeof bspData);
  nextFace = 0;
  brightnessTotal = 0;
  faceBrightness = 0;
  brightnessCount = 0;
  lightDataStore = LightDataStore{};
  pauseMilliseconds = 0;
  logFile = nullptr;
  fatalErrorRemovesFile = nullptr;
  extraSampling = 0;
  fastScan = 0;
  distanceScale = 1.0f;
}

int64_t CountLights() {
  int64_t lights = 0;
  for (int32_t e = 0; e < entityCount; ++e) lights += entityTable[e].lightLevel != 0;
  return lights;
}

// Children always come after their parent in the pre-order array.
int64_t TreeDepth() {
  std::vector<int32_t> depth(static_cast<size_t>(traceCursor), 1);
  int32_t deepest = 0;
  for (int32_t n = 0; n < traceCursor; ++n) {
    deepest = std::max(deepest, depth[n]);
    for (int32_t child : traceNodes[n].children) {
      if (child > n && child < traceCursor) depth[child] = depth[n] + 1;
    }
  }
  return deepest;
}

void LightFaces() {
  const int64_t samplesPerLuxel = extraSampling ? 4 : 1;
  const int64_t walk = fastScan ? 1 : TreeDepth() + 1;
  const int64_t perFace = (CountLights() + 6) * walk * kMostLuxels * samplesPerLuxel;
  const int64_t faces = kLineTestBudget / perFace;
  if (bspData.faceCount <= faces) {
    LightAllFaces();
    return;
  }
  // The same set-up as LightAllFaces, over the first faces only.
  lightDataStore.areaStart = bspData.lightData;
  lightDataStore.cursor = lightDataStore.areaStart;
  lightDataStore.areaEnd = lightDataStore.areaStart + MAX_MAP_LIGHTING;
  for (int32_t face = 0; face < faces; ++face) BuildFaceLightmap(face);
  bspData.lightDataSize = static_cast<int32_t>(lightDataStore.cursor - lightDataStore.areaStart);
}

// The lighting's shortcuts promise the same bytes as making every line test
// in the plain order; light the same faces again that way and compare.
void CheckAgainstLiteralStepOrder() {
  const int32_t size = bspData.lightDataSize;
  std::vector<uint8_t> lightBytes(bspData.lightData, bspData.lightData + size);
  std::vector<BspFace> faces(bspData.faces, bspData.faces + bspData.faceCount);
  literalStepOrder = true;
  nextFace = 0;
  brightnessTotal = 0;
  LightFaces();
  literalStepOrder = false;
  // Empty vectors hold no pointer that memcmp may be given.
  bool same = bspData.lightDataSize == size &&
              (size == 0 || std::memcmp(bspData.lightData, lightBytes.data(), lightBytes.size()) == 0) &&
              (faces.empty() || std::memcmp(bspData.faces, faces.data(), faces.size() * sizeof(BspFace)) == 0);
  if (!same) {
    std::fprintf(stderr, "lumo-fuzz: the plain step order lights the map differently\n");
    std::abort();
  }
}

struct Paths {
  int memoryFile = -1;
  std::string loadPath;
  std::string savePath;
};

Paths& FuzzPaths() {
  static Paths* paths = [] {
    auto* made = new Paths;
    made->memoryFile = memfd_create("lumo-fuzz-input", 0);
    if (made->memoryFile < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    made->loadPath = "/proc/self/fd/" + std::to_string(made->memoryFile);
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    if (!folder) folder = "/tmp";
    made->savePath = std::string(folder) + "/lumo-fuzz-" + std::to_string(getpid()) + ".bsp";
    return made;
  }();
  return *paths;
}

void PutInput(const uint8_t* data, size_t size) {
  int fd = FuzzPaths().memoryFile;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::perror("memory file");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  NeverAttachTerminal();
  fatalErrorTrap = ThrowFatal;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetState();
  // The last byte picks the mode, so a map's own bytes seed every mode.
  int mode = size > 0 ? data[size - 1] % 3 : 0;
  extraSampling = mode == 1;
  fastScan = mode == 2;
  const bool checkStepOrder = size > 0 && data[size - 1] / 3 % 2 == 1;

  Paths& paths = FuzzPaths();
  PutInput(data, size);
  bool saved = false;
  try {
    LoadBSPFile(paths.loadPath.c_str());
    LoadEntities();
    BuildTraceTree();
    LightFaces();
    if (checkStepOrder) CheckAgainstLiteralStepOrder();
    WriteEntityText();
    SaveBSPFile(paths.savePath.c_str());
    saved = true;
  } catch (const FatalStop&) {
  }

  if (saved) {
    // What lumo writes it must be able to read again.
    std::memset(&bspData, 0, sizeof bspData);
    try {
      LoadBSPFile(paths.savePath.c_str());
    } catch (const FatalStop&) {
      std::fprintf(stderr, "lumo-fuzz: the saved map does not load back: %s\n", lastFatalMessage);
      std::abort();
    }
  }
  unlink(paths.savePath.c_str());
  ResetState();
  return 0;
}
