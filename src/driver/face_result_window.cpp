#include "driver/face_result_window.h"

FaceResultWindow::FaceResultWindow(int32_t faceCount, int32_t slotCount)
    : slotCount_(slotCount), slots_(static_cast<size_t>(slotCount)), endFace_(faceCount),
      ready_(static_cast<size_t>(slotCount), false) {}

bool FaceResultWindow::Claim(int32_t* face) {
  std::unique_lock<std::mutex> lock(mutex_);
  roomForClaims_.wait(lock, [this] {
    return stopped_ || nextFace_ >= endFace_ || nextFace_ - releasedFaces_ < slotCount_;
  });
  if (stopped_ || nextFace_ >= endFace_) return false;
  *face = nextFace_++;
  // Workers still waiting for room would wait for nothing.
  if (nextFace_ >= endFace_) roomForClaims_.notify_all();
  return true;
}

void FaceResultWindow::Publish(int32_t face) {
  std::lock_guard<std::mutex> lock(mutex_);
  ready_[static_cast<size_t>(face % slotCount_)] = true;
  if (!SlotOf(face).status.ok() && face + 1 < endFace_) {
    endFace_ = face + 1;
    // Workers waiting for room now have nothing left to claim.
    roomForClaims_.notify_all();
  }
  // The storing side only ever waits for the oldest face in the window.
  if (face == releasedFaces_) published_.notify_one();
}

bool FaceResultWindow::WaitFor(int32_t face, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  const size_t slot = static_cast<size_t>(face % slotCount_);
  return published_.wait_for(lock, timeout, [&] { return ready_[slot]; });
}

void FaceResultWindow::Release(int32_t face) {
  std::lock_guard<std::mutex> lock(mutex_);
  ready_[static_cast<size_t>(face % slotCount_)] = false;
  releasedFaces_ = face + 1;
  roomForClaims_.notify_one();
}

void FaceResultWindow::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  roomForClaims_.notify_all();
}
