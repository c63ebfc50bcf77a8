#include "driver/face_lighting_threads.h"

#include <chrono>
#include <memory>
#include <new>
#include <system_error>

#include "common/signals.h"
#include "driver/thread_count.h"
#include "lighting/face_light_work.h"

namespace {

// Enough for every worker to have a face in hand and a few done while the
// storing side is busy with one, at about 5 KB a face.
constexpr int32_t kSlotsPerWorker = 64;

// How often the storing side looks up from waiting: often enough for the
// clock and for Ctrl+C to feel immediate.
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

FaceLightingThreads::FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t threadCount)
    : inputs_(inputs),
      window_(faceCount, threadCount * kSlotsPerWorker, threadCount < DefaultLightingThreads()) {
  // Signals are for the thread that drives the run; the workers only light.
  OutsideSignalsBlocked blocked;
  workers_.reserve(static_cast<size_t>(threadCount));
  for (int32_t i = 0; i < threadCount; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the workers already started share the faces between them
    }
  }
}

FaceLightingThreads::~FaceLightingThreads() {
  window_.Stop();
  for (std::thread& worker : workers_) worker.join();
}

void FaceLightingThreads::Work() {
  // A worker runs out of memory as the whole run would: the face it was
  // lighting fails with the run's message, and the run ends there.
  std::unique_ptr<FaceLightWork> work(new (std::nothrow) FaceLightWork);
  int32_t face = 0;
  while (window_.Claim(&face)) {
    FaceResult& result = window_.SlotOf(face);
    try {
      result.status = work ? BuildFaceLightmap(inputs_, face, *work, *result.lightmap)
                           : Status::Error("Insufficient memory.");
    } catch (const std::bad_alloc&) {
      result.status = Status::Error("Insufficient memory.");
    }
    window_.Publish(face);
  }
}

Status FaceLightingThreads::Take(int32_t face, const std::function<Status()>& whileWaiting,
                                 const FaceLightmap** lightmap) {
  while (!window_.WaitFor(face, kWaitSlice)) {
    if (Status s = whileWaiting(); !s.ok()) return s;
  }
  const FaceResult& result = window_.SlotOf(face);
  if (!result.status.ok()) return result.status;
  *lightmap = result.lightmap.get();
  return Status();
}
