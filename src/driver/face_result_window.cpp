#include "driver/face_result_window.h"

#include <thread>

namespace {

// How long the storing side keeps looking before it sleeps. On maps of many
// small faces the next face is done within microseconds, and a sleep with
// its wake-up costs about as much as lighting one: sleeping at every face
// made the storing side the slowest part of the loop. Where there is a core
// to spare it stays busy looking: giving the core away between looks lets
// another process keep it for milliseconds on a busy machine. Where every
// core has a worker, the looks give way, or the storing side would take a
// worker's core.
constexpr std::chrono::microseconds kLookingTime{500};
constexpr int kLooksBetweenClockReadings = 64;

// Tells the processor that this is a wait, so that it spends less on it.
inline void PauseBetweenLooks() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

FaceResultWindow::FaceResultWindow(int32_t faceCount, int32_t slotCount, bool coreToSpare)
    : slotCount_(slotCount), coreToSpare_(coreToSpare), slots_(static_cast<size_t>(slotCount)),
      publishedFace_(new std::atomic<int32_t>[static_cast<size_t>(slotCount)]), endFace_(faceCount) {
  for (int32_t slot = 0; slot < slotCount; ++slot) publishedFace_[slot].store(-1);
}

bool FaceResultWindow::Published(int32_t face) const {
  return publishedFace_[face % slotCount_].load(std::memory_order_acquire) == face;
}

bool FaceResultWindow::MayLight(int32_t face) const {
  return face - releasedFaces_.load(std::memory_order_acquire) < slotCount_;
}

bool FaceResultWindow::Closed(int32_t face) const { return stopped_.load() || face >= endFace_.load(); }

bool FaceResultWindow::Claim(int32_t* face) {
  const int32_t claimed = nextFace_.fetch_add(1);
  if (Closed(claimed)) return false;
  if (!MayLight(claimed)) {
    std::unique_lock<std::mutex> lock(mutex_);
    sleepingWorkers_.fetch_add(1);
    roomForClaims_.wait(lock, [&] { return Closed(claimed) || MayLight(claimed); });
    sleepingWorkers_.fetch_sub(1);
    if (Closed(claimed)) return false;
  }
  *face = claimed;
  return true;
}

void FaceResultWindow::Publish(int32_t face) {
  if (!SlotOf(face).status.ok()) {
    int32_t end = endFace_.load();
    while (face + 1 < end && !endFace_.compare_exchange_weak(end, face + 1)) {
    }
    // Workers waiting for room beyond the failure have nothing left to light.
    WakeSleepingWorkers();
  }
  publishedFace_[face % slotCount_].store(face, std::memory_order_seq_cst);
  if (storerSleeping_.load()) {
    std::lock_guard<std::mutex> lock(mutex_);
    published_.notify_one();
  }
}

bool FaceResultWindow::WaitFor(int32_t face, std::chrono::milliseconds timeout) {
  if (Published(face)) return true;
  const auto stopLooking = std::chrono::steady_clock::now() + kLookingTime;
  do {
    for (int look = 0; look < kLooksBetweenClockReadings; ++look) {
      if (coreToSpare_) {
        PauseBetweenLooks();
      } else {
        std::this_thread::yield();
      }
      if (Published(face)) return true;
    }
  } while (std::chrono::steady_clock::now() < stopLooking);
  std::unique_lock<std::mutex> lock(mutex_);
  storerSleeping_.store(true);
  const bool ready = published_.wait_for(lock, timeout, [&] { return Published(face); });
  storerSleeping_.store(false);
  return ready;
}

void FaceResultWindow::Release(int32_t face) {
  releasedFaces_.store(face + 1, std::memory_order_seq_cst);
  WakeSleepingWorkers();
}

void FaceResultWindow::Stop() {
  stopped_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  roomForClaims_.notify_all();
}

void FaceResultWindow::WakeSleepingWorkers() {
  if (sleepingWorkers_.load() == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  roomForClaims_.notify_all();
}
