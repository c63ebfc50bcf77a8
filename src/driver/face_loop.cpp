#include "driver/face_loop.h"

#include <cstdio>
#include <cstring>
#include <memory>

Status StoreFaceLightmap(const FaceLightmap& lightmap, BspFace& face, LightDataStore& store, Reporter& reporter) {
  for (int32_t w = 0; w < lightmap.styleWarnings; ++w) {
    if (Status s = reporter.PrintWarning("Too many light styles on a face\n"); !s.ok()) return s;
    if (Status s = reporter.Pause(); !s.ok()) return s;
  }
  if (lightmap.marked) reporter.MarkFace();

  std::memcpy(face.styles, lightmap.styles, sizeof face.styles);
  face.lightOffset = -1;
  if (lightmap.mapCount == 0) return Status();
  uint8_t* out = nullptr;
  if (Status s = GetFileSpace(store, lightmap.byteCount(), &out); !s.ok()) return s;
  face.lightOffset = static_cast<int32_t>(out - store.areaStart);
  std::memcpy(out, lightmap.bytes, static_cast<size_t>(lightmap.byteCount()));
  return Status();
}

namespace {

Status FaceLoopWorker(const LightingInputs& inputs, BspData& bsp, LightDataStore& store, Reporter& reporter,
                      FaceLoopStatistics& statistics) {
  const int32_t faceCount = bsp.faceCount;
  if (Status s = reporter.PrintNote("Starting lighting thread."); !s.ok()) return s;
  if (Status s = reporter.PrintMessage("Lighting %d faces total.", faceCount); !s.ok()) return s;
  reporter.ShowFaceBox(faceCount);

  // About 75 KB between them: on the heap, reused for every face, and left
  // uncleared, since each face clears what it reads.
  std::unique_ptr<FaceLightWork> work(new FaceLightWork);
  std::unique_ptr<FaceLightmap> lightmap(new FaceLightmap);
  for (;;) {
    int32_t face = statistics.nextFace;
    statistics.nextFace += 1;
    // A map without faces shows a full bar instead of dividing by zero. The
    // bar's clock check also ends the run promptly on Ctrl+C, once a face.
    if (Status s = reporter.SetProgress(faceCount > 0 ? face * 256 / faceCount : 256); !s.ok()) return s;
    std::fflush(stdout);
    if (face >= faceCount) break;

    if (Status s = BuildFaceLightmap(inputs, face, *work, *lightmap); !s.ok()) return s;
    if (Status s = StoreFaceLightmap(*lightmap, bsp.faces[face], store, reporter); !s.ok()) return s;
    statistics.gridLineTests += lightmap->gridLineTests;
    statistics.contributionLineTests += lightmap->contributionLineTests;

    statistics.brightnessTotal += lightmap->brightness;
    int32_t level = statistics.brightnessTotal / statistics.nextFace;
    reporter.ShowFace(face, lightmap->brightness, level);
  }
  return reporter.SetProgress(256);
}

}  // namespace

Status RunOnWorkers(const std::function<Status(int32_t workerNumber)>& worker) { return worker(0); }

Status LightAllFaces(const LightingInputs& inputs, BspData& bsp, Reporter& reporter, FaceLoopStatistics& statistics) {
  LightDataStore store = LightDataStoreOver(bsp);
  Status status = RunOnWorkers(
      [&](int32_t /*workerNumber*/) { return FaceLoopWorker(inputs, bsp, store, reporter, statistics); });
  if (!status.ok()) return status;
  bsp.lightDataSize = LightDataSize(store);
  return reporter.PrintMessage("Light data size: %i bytes\n", bsp.lightDataSize);
}
