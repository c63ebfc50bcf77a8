#pragma once

#include <atomic>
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
  // The worker found no memory for the face and left it unlit, to be lit
  // by the storing side.
  bool leftToStoringSide = false;
};

// The faces between the workers that light them and the one thread that
// stores them in face order. Workers claim face numbers in order, each into
// a slot of its own; a face may be lit only while it lies within slotCount
// faces of the next one to be stored, so results never pile up for more
// than the window, however far the storing falls behind (a pause after a
// warning, a slow terminal).
//
// A face that fails closes the window behind it: faces after the first
// failure are never handed out, since the run will end at that face.
//
// Faces take tens of microseconds on many maps, so the common paths (a
// claim with room to spare, a result that is ready when the storing side
// looks) touch only atomics; the lock is taken only to sleep and to wake a
// sleeper.
class FaceResultWindow {
 public:
  // With a core to spare (fewer workers than cores), the storing side may
  // keep a core busy while it looks for the next face; without one it gives
  // the core to a worker between looks.
  FaceResultWindow(int32_t faceCount, int32_t slotCount, bool coreToSpare = true);

  // The worker's side. Claim sets *face to the next face to light, waiting
  // for room if the window is full; false once every face is handed out or
  // the window is stopped. The slot of a claimed face is the worker's until
  // it publishes it.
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
  bool Published(int32_t face) const;
  bool MayLight(int32_t face) const;
  bool Closed(int32_t face) const;
  void WakeSleepingWorkers();

  const int32_t slotCount_;
  const bool coreToSpare_;
  std::vector<FaceResult> slots_;
  // Per slot: the face whose result it holds once published, -1 before.
  std::unique_ptr<std::atomic<int32_t>[]> publishedFace_;

  std::atomic<int32_t> nextFace_{0};       // the next face to hand out
  std::atomic<int32_t> endFace_;           // no face from here on is handed out
  std::atomic<int32_t> releasedFaces_{0};  // faces stored and given back
  std::atomic<bool> stopped_{false};

  // Sleeping, and waking a sleeper, go through the lock; a thread says it
  // sleeps before it looks one last time, and a waker looks after it has
  // made its change, so no wake-up is lost.
  std::mutex mutex_;
  std::condition_variable roomForClaims_;
  std::condition_variable published_;
  std::atomic<int32_t> sleepingWorkers_{0};
  std::atomic<bool> storerSleeping_{false};
};
