#include "driver/face_loop.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "driver/face_light_source.h"
#include "driver/face_lighting_threads.h"
#include "driver/face_store.h"
#include "lighting/face_light_work.h"

namespace {

// One face after another on the loop's own thread: one thread asked for, or
// no worker could be started.
class LightOnThisThread : public FaceLightSource {
 public:
  explicit LightOnThisThread(const LightingInputs& inputs) : inputs_(inputs) {}
  Status Take(int32_t face, const std::function<Status()>&, const FaceLightmap** lightmap) override {
    *lightmap = lightmap_.get();
    return BuildFaceLightmap(inputs_, face, *work_, *lightmap_);
  }
  void Release(int32_t) override {}

 private:
  const LightingInputs& inputs_;
  // About 86 KB between them: on the heap, reused for every face, and left
  // uncleared, since each face clears what it reads.
  std::unique_ptr<FaceLightWork> work_{new FaceLightWork};
  std::unique_ptr<FaceLightmap> lightmap_{new FaceLightmap};
};

// Stores the faces in index order, whoever lit them: the progress bar, the
// warnings with their pauses, the light data and the face box move exactly
// as they would with one thread lighting one face after another.
Status StoreEveryFace(FaceLightSource& source, BspData& bsp, LightDataStore& store, Reporter& reporter,
                      FaceLoopView& view, FaceLoopStatistics& statistics) {
  const int32_t faceCount = bsp.faceCount;
  int32_t progress = 0;
  // While a face is still being lit elsewhere, the bar's check keeps the
  // clock going and Ctrl+C answered.
  const std::function<Status()> showProgress = [&] { return reporter.SetProgress(progress); };
  for (;;) {
    int32_t face = statistics.nextFace;
    statistics.nextFace += 1;
    // A map without faces shows a full bar instead of dividing by zero. The
    // bar's clock check also ends the run promptly on Ctrl+C, once a face.
    progress = faceCount > 0 ? face * 256 / faceCount : 256;
    if (Status s = showProgress(); !s.ok()) return s;
    std::fflush(stdout);
    if (face >= faceCount) break;

    const FaceLightmap* lightmap = nullptr;
    if (Status s = source.Take(face, showProgress, &lightmap); !s.ok()) return s;
    if (Status s = StoreFaceLightmap(*lightmap, bsp, face, store, reporter, view); !s.ok()) return s;
    statistics.gridLineTests += lightmap->counts.gridLineTests;
    statistics.contributionLineTests += lightmap->counts.contributionLineTests;

    statistics.brightnessTotal += lightmap->brightness;
    int32_t level = statistics.brightnessTotal / statistics.nextFace;
    view.ShowFace(face, lightmap->brightness, level);
    source.Release(face);
  }
  return reporter.SetProgress(256);
}

Status LightAndStoreEveryFace(const LightingInputs& inputs, int32_t mostThreads, BspData& bsp,
                              LightDataStore& store, Reporter& reporter, FaceLoopView& view,
                              FaceLoopStatistics& statistics) {
  const int32_t faceCount = bsp.faceCount;
  // A line of the run's progress, not a note about the map: not counted.
  if (Status s = reporter.Line(Reporter::LineKind::kNote, "Starting lighting thread."); !s.ok()) return s;
  if (Status s = reporter.PrintMessage("Lighting %d faces total.", faceCount); !s.ok()) return s;
  view.ShowFaceBox(faceCount);

  // Starting and ending a thread costs about as much processor time as
  // lighting a few dozen faces (a few hundred without line tests, a few
  // under a sky): a small map gets fewer threads, and more threads than
  // faces would only wait. The loop's own thread is one of the threads that
  // light.
  const bool skyLines = inputs.lights.HasSunOrSky() && !inputs.settings.fastScan;
  const int32_t facesPerThread = skyLines ? 4 : inputs.settings.fastScan ? 256 : 48;
  const int32_t threads = std::min(mostThreads, std::max(faceCount / facesPerThread, 1));
  if (threads > 1) {
    if (std::unique_ptr<FaceLightingThreads> workers = FaceLightingThreads::Start(inputs, faceCount, threads - 1)) {
      return StoreEveryFace(*workers, bsp, store, reporter, view, statistics);
    }
  }
  LightOnThisThread here(inputs);
  return StoreEveryFace(here, bsp, store, reporter, view, statistics);
}

}  // namespace

Status LightAllFaces(const LightingInputs& inputs, int32_t threads, BspData& bsp, Reporter& reporter,
                     FaceLoopView& view, FaceLoopStatistics& statistics) {
  LightDataStore store = LightDataStoreFor(inputs.lights, bsp);
  if (Status s = LightAndStoreEveryFace(inputs, threads, bsp, store, reporter, view, statistics); !s.ok()) return s;
  FinishLightData(store);
  return reporter.PrintMessage("Light data size: %i bytes\n", bsp.lightDataSize());
}
