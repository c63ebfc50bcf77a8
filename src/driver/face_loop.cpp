#include "driver/face_loop.h"

#include <cstdint>
#include <cstdio>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"
#include "console/markup.h"
#include "console/screen.h"
#include "lighting/face_lightmap.h"
#include "lighting/light_data_store.h"

int32_t nextFace = 0;
int32_t brightnessTotal = 0;

namespace {

const char kFaceBox[] =
    "$b4$f6$f3-----------------------------$n"
    "  $f6Face $f2    0$f6 of $f2%ld$f6  $n"
    "    Face number:      $f2    0$f6  $n"
    "    Face brightness:  $f2    0$f6  $n"
    "    Level brightness: $f2    0$f6  ";

}  // namespace

void LightAllFaces() {
  lightDataStore.areaStart = bspData.lightData;
  lightDataStore.cursor = lightDataStore.areaStart;
  lightDataStore.areaEnd = lightDataStore.areaStart + MAX_MAP_LIGHTING;
  RunOnWorkers(FaceLoopWorker);
  bspData.lightDataSize = static_cast<int32_t>(lightDataStore.cursor - lightDataStore.areaStart);
  PrintMessage("Light data size: %i bytes\n", bspData.lightDataSize);
}

// The single worker runs on the calling thread, so faces are lit in index
// order and nothing needs a lock.
void RunOnWorkers(void (*worker)(int32_t workerNumber)) { worker(0); }

void FaceLoopWorker(int32_t /*workerNumber*/) {
  const int32_t faceCount = bspData.faceCount;
  PrintNote("Starting lighting thread.");
  PrintMessage("Lighting %d faces total.", faceCount);
  GotoCell(4, 17);
  PrintMarkup(kFaceBox, static_cast<long>(faceCount));

  for (;;) {
    int32_t face = nextFace;
    nextFace += 1;
    // A map without faces shows a full bar instead of dividing by zero. The
    // bar's clock check also ends the run promptly on Ctrl+C, once a face.
    SetProgress(faceCount > 0 ? face * 256 / faceCount : 256);
    std::fflush(stdout);
    if (face >= faceCount) break;

    BuildFaceLightmap(face);

    SetForeColor(2);
    SetBackColor(4);
    GotoCell(11, 18);
    PrintMarkup("%5i", face);
    GotoCell(26, 19);
    brightnessTotal += faceBrightness;
    int32_t level = brightnessTotal / nextFace;
    PrintMarkup("%5i$n%5li$n%5li", face, static_cast<long>(faceBrightness), static_cast<long>(level));
  }
  SetProgress(256);
}
