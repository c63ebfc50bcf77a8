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
#include "driver/address_room.h"
#include "driver/worker_thread.h"

namespace {

// How often the calling thread looks up while the last faces are done
// elsewhere: often enough for the clock and for Ctrl+C to feel immediate.
constexpr std::chrono::milliseconds kWaitSlice{20};

class Pass {
 public:
  Pass(int32_t faceCount, const FaceTask& task) : faceCount_(faceCount), task_(task) {}

  // Does the next face nobody has taken; false when none is left, the pass
  // has stopped, or (on a helper) there was no memory for the face, which
  // is then left to the calling thread.
  bool DoOne(FaceLightWork& work, bool helper) {
    if (stopped_.load()) return false;
    const int32_t face = next_.fetch_add(1);
    if (face >= faceCount_) return false;
    return Do(face, work, helper);
  }

  bool Do(int32_t face, FaceLightWork& work, bool helper) {
    Status status;
    bool outOfMemory = false;
    try {
      status = task_(face, work);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    if (outOfMemory && helper) {
      // Rather than fail a face that one thread would have done, the helper
      // steps out and leaves it to the calling thread.
      std::lock_guard<std::mutex> lock(mutex_);
      left_.push_back(face);
      done_.fetch_add(1);
      return false;
    }
    if (outOfMemory) status = Status::OutOfMemory();
    if (!status.ok()) Fail(face, status);
    done_.fetch_add(1);
    return true;
  }

  void Stop() { stopped_.store(true); }
  bool AllHandedOut() const { return stopped_.load() || next_.load() >= faceCount_; }
  // Every face handed out has been done or left.
  bool Finished() const { return done_.load() >= std::min(next_.load(), faceCount_); }
  int32_t Done() const { return done_.load(); }

  // The faces the helpers left, once they have all ended.
  std::vector<int32_t> TakeLeft() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int32_t> left;
    left.swap(left_);
    std::sort(left.begin(), left.end());
    return left;
  }

  Status Failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  void Fail(int32_t face, const Status& status) {
    std::lock_guard<std::mutex> lock(mutex_);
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
  std::mutex mutex_;
  std::vector<int32_t> left_;
  int32_t failedFace_ = INT32_MAX;
  Status failure_;
};

struct Helper {
  Pass* pass = nullptr;
  std::unique_ptr<FaceLightWork> work{new FaceLightWork};
  WorkerThread thread;
};

// Up to count helpers, with their workspaces and stacks, and room left
// beside them for the calling thread; half as many while that cannot be
// had, none at the end.
std::vector<std::unique_ptr<Helper>> MakeHelpers(int32_t count, Pass& pass) {
  for (; count > 0; count /= 2) {
    std::vector<std::unique_ptr<Helper>> helpers;
    try {
      helpers.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        helpers.push_back(std::make_unique<Helper>());
        helpers.back()->pass = &pass;
      }
      if (AddressRoomLeft(kRoomForTheDrivingThread)) return helpers;
    } catch (const std::bad_alloc&) {
      // Everything taken for this count is given back; fewer may fit.
    }
  }
  return {};
}

}  // namespace

Status DoEveryFace(int32_t threads, int32_t faceCount, const FaceTask& task,
                   const std::function<Status(int32_t done)>& showProgress) {
  Pass pass(faceCount, task);
  std::unique_ptr<FaceLightWork> work(new FaceLightWork);
  std::vector<std::unique_ptr<Helper>> helpers = MakeHelpers(threads - 1, pass);
  {
    // Signals are for the thread that drives the run.
    OutsideSignalsBlocked blocked;
    for (size_t i = 0; i < helpers.size(); ++i) {
      const bool running = helpers[i]->thread.Start(
          [](void* argument) {
            Helper& self = *static_cast<Helper*>(argument);
            while (self.pass->DoOne(*self.work, true)) {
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
  while (shown.ok() && pass.DoOne(*work, false)) shown = showProgress(pass.Done());
  while (!pass.Finished()) {
    std::this_thread::sleep_for(kWaitSlice);
    if (shown.ok()) shown = showProgress(pass.Done());
    if (!shown.ok()) pass.Stop();
  }
  if (!shown.ok()) pass.Stop();
  // The helpers' memory goes back before the faces they left are done here.
  for (std::unique_ptr<Helper>& helper : helpers) helper->thread.Join();
  helpers.clear();
  if (!shown.ok()) return shown;
  for (const int32_t face : pass.TakeLeft()) {
    if (!pass.Failure().ok()) break;
    pass.Do(face, *work, false);
  }
  return pass.Failure();
}
