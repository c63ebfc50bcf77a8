#include "driver/faces_side_by_side.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/signals.h"
#include "driver/worker_thread.h"

namespace {

// How often the calling thread looks up while the last faces are done
// elsewhere: often enough for the clock and for Ctrl+C to feel immediate.
constexpr std::chrono::milliseconds kWaitSlice{20};

class Pass {
 public:
  Pass(int32_t faceCount, const FaceTask& task) : faceCount_(faceCount), task_(task) {}

  // Does the next face nobody has taken; false when none is left or the
  // pass has stopped.
  bool DoOne(FaceLightWork& work) {
    if (stopped_.load()) return false;
    const int32_t face = next_.fetch_add(1);
    if (face >= faceCount_) return false;
    Status status;
    try {
      status = task_(face, work);
    } catch (const std::bad_alloc&) {
      status = Status::OutOfMemory();
    }
    if (!status.ok()) Fail(face, status);
    done_.fetch_add(1);
    return true;
  }

  void Stop() { stopped_.store(true); }
  bool AllHandedOut() const { return stopped_.load() || next_.load() >= faceCount_; }
  // Every face handed out has been done.
  bool Finished() const { return done_.load() >= std::min(next_.load(), faceCount_); }
  int32_t Done() const { return done_.load(); }

  Status Failure() {
    std::lock_guard<std::mutex> lock(failureMutex_);
    return failure_;
  }

 private:
  void Fail(int32_t face, const Status& status) {
    std::lock_guard<std::mutex> lock(failureMutex_);
    if (face < failedFace_) {
      failedFace_ = face;
      failure_ = status;
    }
    stopped_.store(true);
  }

  const int32_t faceCount_;
  const FaceTask& task_;
  std::atomic<int32_t> next_{0};
  std::atomic<int32_t> done_{0};
  std::atomic<bool> stopped_{false};
  std::mutex failureMutex_;
  int32_t failedFace_ = INT32_MAX;
  Status failure_;
};

struct Helper {
  Pass* pass = nullptr;
  std::unique_ptr<FaceLightWork> work{new FaceLightWork};
  WorkerThread thread;
};

}  // namespace

Status DoEveryFace(int32_t threads, int32_t faceCount, const FaceTask& task,
                   const std::function<Status(int32_t done)>& showProgress) {
  Pass pass(faceCount, task);
  std::unique_ptr<FaceLightWork> work(new FaceLightWork);
  std::vector<std::unique_ptr<Helper>> helpers;
  for (int32_t i = 1; i < threads; ++i) {
    try {
      helpers.push_back(std::make_unique<Helper>());
    } catch (const std::bad_alloc&) {
      break;  // fewer threads do the same faces
    }
    helpers.back()->pass = &pass;
  }
  {
    // Signals are for the thread that drives the run.
    OutsideSignalsBlocked blocked;
    for (size_t i = 0; i < helpers.size(); ++i) {
      const bool running = helpers[i]->thread.Start(
          [](void* argument) {
            Helper& self = *static_cast<Helper*>(argument);
            while (self.pass->DoOne(*self.work)) {
            }
          },
          helpers[i].get());
      if (!running) {
        helpers.resize(i);
        break;
      }
    }
  }

  Status shown = showProgress(pass.Done());
  while (shown.ok() && pass.DoOne(*work)) shown = showProgress(pass.Done());
  while (!pass.Finished()) {
    std::this_thread::sleep_for(kWaitSlice);
    if (shown.ok()) shown = showProgress(pass.Done());
    if (!shown.ok()) pass.Stop();
  }
  if (!shown.ok()) pass.Stop();
  for (std::unique_ptr<Helper>& helper : helpers) helper->thread.Join();
  if (!shown.ok()) return shown;
  return pass.Failure();
}
