#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "common/status.h"
#include "driver/populated_pages.h"
#include "lighting/face_lightmap.h"

// What a worker made of one face: its light, or why it could not be lit.
struct FaceResult {
  Status status;
  FaceLightmap* lightmap = nullptr;  // the window's, one per slot
  // The worker found no memory for the face and left it unlit, to be lit
  // by the storing side.
  bool leftToStoringSide = false;
};

// The faces between the threads that light them and the one thread that
// stores them in face order. Faces are handed out in order, in batches of
// consecutive faces, each face into a slot of its own; a face may be lit
// only while it lies within slotCount faces of the next one to be stored,
// so results never pile up for more than the window, however far the
// storing falls behind (a pause after a warning, a slow terminal).
//
// Batches are large while many faces remain and shrink toward the end, so
// that claims are rare but no thread is left with a long tail of faces
// while the others have nothing to do.
//
// A face that fails closes the window behind it: faces after the first
// failure are never handed out, since the run will end at that face.
//
// The common paths (a claim with room to spare, a result that is ready when
// the storing side looks) touch only atomics; the lock is taken only to
// sleep and to wake a sleeper.
class FaceResultWindow {
 public:
  // lighters: the threads that claim faces, for the size of the batches,
  // which never exceed largestBatch nor the window. With fewer slots than
  // twice largestBatch times lighters the threads take turns waiting for
  // room; the shape below leaves room for all.
  FaceResultWindow(int32_t faceCount, int32_t slotCount, int32_t largestBatch, int32_t lighters);

  // The slots and the batch for faceCount faces lit by lighters threads:
  // batches of up to 8 faces while each thread gets several, the window
  // four times what every thread can hold and no fewer than 2048 faces (nor
  // more than the map has).
  struct Shape {
    int32_t slots = 0;  // 0: not chosen
    int32_t largestBatch = 1;
  };
  static Shape ShapeFor(int32_t faceCount, int32_t lighters);

  // The workers' side. Claim sets *first and *count to the next batch of
  // faces to light, waiting (asleep) while the window has no room for it;
  // false once every face is handed out or the window is stopped. The slots
  // of a claimed face are the claimer's until it publishes them. A worker
  // stops lighting its batch at the first face for which Open is false.
  bool Claim(int32_t* first, int32_t* count);
  bool Open(int32_t face) const { return !Closed(face); }
  FaceResult& SlotOf(int32_t face) { return slots_[static_cast<size_t>(face % slotCount_)]; }
  int32_t slotCount() const { return slotCount_; }
  void Publish(int32_t face);

  // The storing side's own share: claims the next face when one is left and
  // the window is at most half full, without waiting.
  bool TryClaim(int32_t* face);

  // The storing side, face after face from 0. Published is true once face is
  // ready; WaitFor sleeps until it is, false when the time ran out first;
  // Release hands its slot back after the result has been stored.
  bool Published(int32_t face) const;
  bool WaitFor(int32_t face, std::chrono::milliseconds timeout);
  void Release(int32_t face);

  // Hands out no more faces; workers finish the face in hand.
  void Stop();

 private:
  bool MayLight(int32_t face) const;
  bool Closed(int32_t face) const;
  int32_t BatchAt(int32_t first) const;
  void WakeSleepingWorkers();

  const int32_t slotCount_;
  const int32_t largestBatch_;
  const int32_t lighters_;
  std::vector<FaceResult> slots_;
  // All the slots' light in one block, its pages touched only as faces are
  // lit into them: a map that uses few slots pays for few.
  PopulatedPages<FaceLightmap> lightmaps_;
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
  // The earliest release at which a sleeping worker finds room.
  std::atomic<int32_t> wakeAt_{INT32_MAX};
  std::atomic<bool> storerSleeping_{false};
  std::atomic<int32_t> awaitedFace_{-1};
};
