#include "driver/face_lighting_threads.h"

#include <sys/mman.h>

#include <chrono>
#include <memory>
#include <new>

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

// What the storing side may still need while the workers hold their memory
// (the display's output, a message, a deep line test of a face left to it),
// with a wide margin: workers start only when this much is left beside
// them, so that they never take memory that one thread lighting the map
// would have had.
constexpr size_t kRoomForTheStoringSide = size_t{4} << 20;

// Whether bytes more of address space can still be had. Reserved and given
// back at once; a memory limit counts a reservation as it counts any use.
bool RoomLeft(size_t bytes) {
  void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

}  // namespace

std::unique_ptr<FaceLightingThreads> FaceLightingThreads::Start(const LightingInputs& inputs, int32_t faceCount,
                                                                int32_t threadCount, LightFace lightFace) {
  for (int32_t count = threadCount; count > 0; count /= 2) {
    try {
      auto threads = std::make_unique<FaceLightingThreads>(inputs, faceCount, count, lightFace);
      if (threads->started() == 0) return nullptr;
      return threads;
    } catch (const std::bad_alloc&) {
      // Everything taken for this count is given back; fewer may fit.
    }
  }
  return nullptr;
}

FaceLightingThreads::FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t threadCount,
                                         LightFace lightFace)
    : inputs_(inputs),
      lightFace_(lightFace),
      window_(faceCount, threadCount * kSlotsPerWorker, threadCount < DefaultLightingThreads()) {
  workers_.reserve(static_cast<size_t>(threadCount));
  for (int32_t i = 0; i < threadCount; ++i) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->owner = this;
  }
  if (!RoomLeft(kRoomForTheStoringSide)) throw std::bad_alloc();

  // Signals are for the thread that drives the run; the workers only light.
  OutsideSignalsBlocked blocked;
  for (std::unique_ptr<Worker>& worker : workers_) {
    workersTakingFaces_.fetch_add(1);
    const bool running = worker->thread.Start(
        [](void* argument) {
          Worker& self = *static_cast<Worker*>(argument);
          self.owner->Work(*self.work);
        },
        worker.get());
    if (!running) {
      // The workers already started share the faces between them.
      workersTakingFaces_.fetch_sub(1);
      break;
    }
    ++startedWorkers_;
  }
  // The memory of the workers that could not start goes back at once.
  workers_.resize(static_cast<size_t>(startedWorkers_));
}

FaceLightingThreads::~FaceLightingThreads() {
  window_.Stop();
  for (std::unique_ptr<Worker>& worker : workers_) worker->thread.Join();
}

void FaceLightingThreads::Work(FaceLightWork& work) {
  int32_t face = 0;
  while (window_.Claim(&face)) {
    FaceResult& result = window_.SlotOf(face);
    try {
      result.status = lightFace_(inputs_, face, work, *result.lightmap);
    } catch (const std::bad_alloc&) {
      // No memory for this face here: rather than fail a face that one
      // thread would have lit, the worker leaves it, and every face it
      // would still have taken, to the others.
      result.status = Status();
      result.leftToStoringSide = true;
      window_.Publish(face);
      break;
    }
    window_.Publish(face);
  }
  workersTakingFaces_.fetch_sub(1);
}

Status FaceLightingThreads::Take(int32_t face, const std::function<Status()>& whileWaiting,
                                 const FaceLightmap** lightmap) {
  while (!lightingHere_) {
    const bool workersLeft = workersTakingFaces_.load() > 0;
    if (window_.WaitFor(face, workersLeft ? kWaitSlice : std::chrono::milliseconds(0))) break;
    // Every worker has gone, each after it published its last face: faces
    // are taken in order, so neither this face nor any after it was.
    if (!workersLeft) lightingHere_ = true;
    if (Status s = whileWaiting(); !s.ok()) return s;
  }
  FaceResult& result = window_.SlotOf(face);
  if (lightingHere_ || result.leftToStoringSide) {
    result.leftToStoringSide = false;
    return LightHere(face, lightmap);
  }
  if (!result.status.ok()) return result.status;
  *lightmap = result.lightmap.get();
  return Status();
}

Status FaceLightingThreads::LightHere(int32_t face, const FaceLightmap** lightmap) {
  FaceLightmap& light = *window_.SlotOf(face).lightmap;
  try {
    if (Status s = lightFace_(inputs_, face, *ownWork_, light); !s.ok()) return s;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory();
  }
  *lightmap = &light;
  return Status();
}
