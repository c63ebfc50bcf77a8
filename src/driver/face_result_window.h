#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "common/status.h"
#include "lighting/face_lightmap.h"

// What a worker made of one face: its light, or why it could not be lit.
struct FaceResult {
  Status status;
  std::unique_ptr<FaceLightmap> lightmap{new FaceLightmap};
};

// The faces between the workers that light them and the one thread that
// stores them in face order. Workers claim face numbers in order, each into
// a slot of its own; a face may be claimed only while it lies within
// slotCount faces of the next one to be stored, so results never pile up
// for more than the window, however far the storing falls behind (a pause
// after a warning, a slow terminal).
//
// A face that fails closes the window behind it: faces after the first
// failure are never handed out, since the run will end at that face.
class FaceResultWindow {
 public:
  FaceResultWindow(int32_t faceCount, int32_t slotCount);

  // The worker's side. Claim waits for room and sets *face to the next face
  // to light; false once every face is handed out or the window is stopped.
  // The slot of a claimed face is the worker's until it publishes it.
  bool Claim(int32_t* face);
  FaceResult& SlotOf(int32_t face) { return slots_[static_cast<size_t>(face % slotCount_)]; }
  void Publish(int32_t face);

  // The storing side, face after face from 0. WaitFor is true once face is
  // published, false when the time ran out first; Release hands its slot
  // back after the result has been stored.
  bool WaitFor(int32_t face, std::chrono::milliseconds timeout);
  void Release(int32_t face);

  // Hands out no more faces; workers finish the face in hand.
  void Stop();

 private:
  const int32_t slotCount_;
  std::vector<FaceResult> slots_;

  std::mutex mutex_;
  std::condition_variable roomForClaims_;
  std::condition_variable published_;
  int32_t nextFace_ = 0;      // the next face to hand out
  int32_t endFace_;           // no face from here on is handed out
  int32_t releasedFaces_ = 0; // faces stored and given back, all before nextFace_
  std::vector<bool> ready_;   // per slot: published and not yet released
  bool stopped_ = false;
};
