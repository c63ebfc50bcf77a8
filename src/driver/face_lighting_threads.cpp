#include "driver/face_lighting_threads.h"


#include <chrono>
#include <memory>
#include <new>

#include "common/signals.h"
#include "driver/address_room.h"
#include "lighting/face_light_work.h"

namespace {

// How often the storing side looks up from waiting: often enough for the
// clock and for Ctrl+C to feel immediate.
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

std::unique_ptr<FaceLightingThreads> FaceLightingThreads::Start(const LightingInputs& inputs, int32_t faceCount,
                                                                int32_t workerCount, LightFace lightFace,
                                                                FaceResultWindow::Shape shape) {
  for (int32_t count = workerCount; count > 0; count /= 2) {
    try {
      auto threads = std::make_unique<FaceLightingThreads>(inputs, faceCount, count, lightFace, shape);
      if (threads->started() == 0) return nullptr;
      return threads;
    } catch (const std::bad_alloc&) {
      // Everything taken for this count is given back; fewer may fit.
    }
  }
  return nullptr;
}

FaceLightingThreads::FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t workerCount,
                                         LightFace lightFace, FaceResultWindow::Shape shape)
    : inputs_(inputs), lightFace_(lightFace) {
  workspaces_ = std::make_unique<PopulatedPages<FaceLightWork>>(static_cast<size_t>(workerCount));
  workers_.reserve(static_cast<size_t>(workerCount));
  for (int32_t i = 0; i < workerCount; ++i) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->owner = this;
    workers_.back()->work = &(*workspaces_)[static_cast<size_t>(i)];
  }

  {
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
  }
  // The stacks of the workers that could not start go back at once (their
  // workspaces stay in the one block), and the window holds the batches of
  // those that did.
  workers_.resize(static_cast<size_t>(startedWorkers_));
  if (startedWorkers_ == 0) return;
  try {
    if (shape.slots == 0) shape = FaceResultWindow::ShapeFor(faceCount, startedWorkers_ + 1);
    window_ = std::make_unique<FaceResultWindow>(faceCount, shape.slots, shape.largestBatch, startedWorkers_ + 1);
    if (!AddressRoomLeft(kRoomForTheDrivingThread)) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    OpenGate(false);
    throw;  // the workers end at the gate and are joined as the members go
  }
  OpenGate(true);
}

FaceLightingThreads::~FaceLightingThreads() {
  if (window_) window_->Stop();
  for (std::unique_ptr<Worker>& worker : workers_) worker->thread.Join();
}

void FaceLightingThreads::OpenGate(bool withWindow) {
  std::lock_guard<std::mutex> lock(gateMutex_);
  gateOpen_ = true;
  windowMade_ = withWindow;
  gateOpened_.notify_all();
}

bool FaceLightingThreads::AwaitWindow() {
  std::unique_lock<std::mutex> lock(gateMutex_);
  gateOpened_.wait(lock, [this] { return gateOpen_; });
  return windowMade_;
}

void FaceLightingThreads::Work(FaceLightWork& work) {
  if (AwaitWindow()) {
    FaceResultWindow& window = *window_;
    int32_t first = 0, count = 0;
    bool outOfMemory = false;
    while (!outOfMemory && window.Claim(&first, &count)) {
      for (int32_t face = first; face < first + count; ++face) {
        // A face before has failed: the run ends there, and these faces are
        // never stored.
        if (!window.Open(face)) break;
        FaceResult& result = window.SlotOf(face);
        try {
          result.status = lightFace_(inputs_, face, work, *result.lightmap);
        } catch (const std::bad_alloc&) {
          outOfMemory = true;
        }
        if (outOfMemory) {
          // No memory for this face here: rather than fail a face that one
          // thread would have lit, the worker leaves it, the rest of its
          // batch and every face it would still have taken, to the others.
          for (int32_t left = face; left < first + count; ++left) {
            window.SlotOf(left).status = Status();
            window.SlotOf(left).leftToStoringSide = true;
            window.Publish(left);
          }
          break;
        }
        window.Publish(face);
      }
    }
  }
  workersTakingFaces_.fetch_sub(1);
}

Status FaceLightingThreads::LightOwn(int32_t face) {
  FaceResult& result = window_->SlotOf(face);
  try {
    result.status = lightFace_(inputs_, face, *ownWork_, *result.lightmap);
  } catch (const std::bad_alloc&) {
    result.status = Status();
    result.leftToStoringSide = true;
    helping_ = false;
  }
  const bool interrupted = result.status.interrupted();
  window_->Publish(face);
  return interrupted ? Status::Interrupted() : Status();
}

Status FaceLightingThreads::Take(int32_t face, const std::function<Status()>& whileWaiting,
                                 const FaceLightmap** lightmap) {
  FaceResultWindow& window = *window_;
  while (!window.Published(face)) {
    // Rather than wait, light the next face no one has taken: with every
    // worker gone, that is this very face.
    int32_t own = 0;
    if ((helping_ || workersTakingFaces_.load() == 0) && window.TryClaim(&own)) {
      if (Status s = LightOwn(own); !s.ok()) return s;
      continue;
    }
    if (window.WaitFor(face, kWaitSlice)) break;
    if (Status s = whileWaiting(); !s.ok()) return s;
  }
  FaceResult& result = window.SlotOf(face);
  if (result.leftToStoringSide) {
    result.leftToStoringSide = false;
    return LightHere(face, lightmap);
  }
  if (!result.status.ok()) return result.status;
  *lightmap = result.lightmap;
  return Status();
}

Status FaceLightingThreads::LightHere(int32_t face, const FaceLightmap** lightmap) {
  FaceLightmap& light = *window_->SlotOf(face).lightmap;
  try {
    if (Status s = lightFace_(inputs_, face, *ownWork_, light); !s.ok()) return s;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory();
  }
  *lightmap = &light;
  return Status();
}
