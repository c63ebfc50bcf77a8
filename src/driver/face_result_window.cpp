#include "driver/face_result_window.h"

#include <algorithm>
#include <cstdint>

namespace {

// The largest batch: claims then cost nothing beside the faces, and a batch
// of small faces still takes only microseconds. Faces in one part of a map
// can take a thousand times as long as elsewhere, and the storing side waits
// for a batch in face order: larger batches of them would leave the other
// threads idle at the end of the window.
constexpr int32_t kLargestBatch = 8;

// The window covers at least this many faces: enough for the other threads
// to go on for milliseconds past a face that takes long. More slots would
// cost more fresh pages than they save.
constexpr int32_t kLeastWindow = 2048;

// Each thread's batch is at most this share of what is left, so the last
// batches are single faces and the threads finish together.
constexpr int32_t kBatchesPerThreadLeft = 4;

}  // namespace

FaceResultWindow::Shape FaceResultWindow::ShapeFor(int32_t faceCount, int32_t lighters) {
  lighters = std::max(lighters, 1);
  // Many threads take smaller batches rather than a larger window.
  const int32_t batch =
      std::clamp(std::min(faceCount / (kBatchesPerThreadLeft * 2 * lighters), kLeastWindow / (4 * lighters)), 1,
                 kLargestBatch);
  // No more slots than faces.
  const int32_t slots = std::min(std::max(4 * batch * lighters + 2, kLeastWindow), std::max(faceCount, 1));
  return Shape{slots, batch};
}

FaceResultWindow::FaceResultWindow(int32_t faceCount, int32_t slotCount, int32_t largestBatch, int32_t lighters)
    : slotCount_(slotCount), largestBatch_(std::max(largestBatch, 1)), lighters_(std::max(lighters, 1)),
      slots_(static_cast<size_t>(slotCount)), lightmaps_(static_cast<size_t>(slotCount), false),
      publishedFace_(new std::atomic<int32_t>[static_cast<size_t>(slotCount)]), endFace_(faceCount) {
  for (int32_t slot = 0; slot < slotCount; ++slot) {
    publishedFace_[slot].store(-1);
    slots_[static_cast<size_t>(slot)].lightmap = &lightmaps_[static_cast<size_t>(slot)];
  }
}

bool FaceResultWindow::Published(int32_t face) const {
  return publishedFace_[face % slotCount_].load(std::memory_order_acquire) == face;
}

bool FaceResultWindow::MayLight(int32_t face) const {
  return face - releasedFaces_.load(std::memory_order_acquire) < slotCount_;
}

bool FaceResultWindow::Closed(int32_t face) const { return stopped_.load() || face >= endFace_.load(); }

// Never more than the window holds: the batch that holds the next face to
// store must fit, or no one could make room for it.
int32_t FaceResultWindow::BatchAt(int32_t first) const {
  const int32_t left = endFace_.load() - first;
  return std::clamp(left / (kBatchesPerThreadLeft * lighters_), 1, std::min(largestBatch_, slotCount_));
}

bool FaceResultWindow::Claim(int32_t* first, int32_t* count) {
  int32_t claimed = nextFace_.load();
  int32_t batch = 1;
  do {
    if (Closed(claimed)) return false;
    batch = BatchAt(claimed);
  } while (!nextFace_.compare_exchange_weak(claimed, claimed + batch));
  const int32_t last = claimed + batch - 1;
  if (!MayLight(last)) {
    // Asleep until the release that makes room for the whole batch: the
    // sleeper says which one, so that releases before it wake no one.
    const int32_t roomAt = last - slotCount_ + 1;
    std::unique_lock<std::mutex> lock(mutex_);
    sleepingWorkers_.fetch_add(1);
    roomForClaims_.wait(lock, [&] {
      // Said before the last look: a release either sees it or made the room
      // that this look then finds.
      int32_t earliest = wakeAt_.load();
      while (roomAt < earliest && !wakeAt_.compare_exchange_weak(earliest, roomAt)) {
      }
      return Closed(claimed) || MayLight(last);
    });
    sleepingWorkers_.fetch_sub(1);
    if (Closed(claimed)) return false;
  }
  *first = claimed;
  *count = batch;
  return true;
}

bool FaceResultWindow::TryClaim(int32_t* face) {
  int32_t claimed = nextFace_.load();
  do {
    // Past half the window the storing side leaves the faces to the workers:
    // while it lights one, they must still find room.
    if (Closed(claimed) || claimed - releasedFaces_.load(std::memory_order_acquire) >= (slotCount_ + 1) / 2) {
      return false;
    }
  } while (!nextFace_.compare_exchange_weak(claimed, claimed + 1));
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
  // Only the face the storing side sleeps for wakes it.
  if (storerSleeping_.load() && awaitedFace_.load() == face) {
    std::lock_guard<std::mutex> lock(mutex_);
    published_.notify_one();
  }
}

bool FaceResultWindow::WaitFor(int32_t face, std::chrono::milliseconds timeout) {
  if (Published(face)) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  awaitedFace_.store(face);
  storerSleeping_.store(true);
  const bool ready = published_.wait_for(lock, timeout, [&] { return Published(face); });
  storerSleeping_.store(false);
  return ready;
}

void FaceResultWindow::Release(int32_t face) {
  releasedFaces_.store(face + 1, std::memory_order_seq_cst);
  if (sleepingWorkers_.load() == 0 || face + 1 < wakeAt_.load()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Those that still find no room say again when to wake them.
  wakeAt_.store(INT32_MAX);
  roomForClaims_.notify_all();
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
