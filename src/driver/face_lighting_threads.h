#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "common/status.h"
#include "driver/face_light_source.h"
#include "driver/face_result_window.h"
#include "driver/populated_pages.h"
#include "driver/worker_thread.h"
#include "lighting/face_lightmap.h"

// Worker threads that light the faces of a map, each in a workspace of its
// own, ahead of the one thread that stores them in face order; that thread
// lights faces too whenever the next face to store is not ready, so it never
// waits while a face is left to light. The results wait in a window of a
// few batches per thread, sized by the workers that started.
//
// Under a memory limit the run comes out as it would on one thread: all the
// memory of the workers (the window, their workspaces, their stacks) is
// taken before the first face is handed out, with room left over for the
// storing side, and given back whole at the end. A worker that runs out of
// memory while it lights a face steps out and leaves that face and the rest
// of its batch to the storing side, which also lights the faces that no
// worker is left to take.
class FaceLightingThreads : public FaceLightSource {
 public:
  // How a face is lit: BuildFaceLightmap, or a stand-in in a test.
  using LightFace = Status (*)(const LightingInputs& inputs, int32_t face, FaceLightWork& work,
                               FaceLightmap& lightmap);

  // Up to workerCount workers beside the calling thread, as many as the
  // memory and the system allow (halving the count until the memory for
  // them is had); null when not even one can start, and the faces are
  // better lit on the calling thread alone.
  // shape: the window's slots and largest batch; by default, as
  // FaceResultWindow::ShapeFor gives them for the workers that started.
  static std::unique_ptr<FaceLightingThreads> Start(const LightingInputs& inputs, int32_t faceCount,
                                                    int32_t workerCount, LightFace lightFace = BuildFaceLightmap,
                                                    FaceResultWindow::Shape shape = {});

  // Takes the memory of workerCount workers (std::bad_alloc when it cannot
  // have it all), then starts them: fewer when the system refuses more,
  // none at all when it refuses the first (started() tells).
  FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t workerCount,
                      LightFace lightFace = BuildFaceLightmap, FaceResultWindow::Shape shape = {});
  // Stops handing out faces and waits for each worker to finish the face in
  // hand.
  ~FaceLightingThreads() override;
  FaceLightingThreads(const FaceLightingThreads&) = delete;
  FaceLightingThreads& operator=(const FaceLightingThreads&) = delete;

  int32_t started() const { return startedWorkers_; }
  int32_t windowSlots() const { return window_->slotCount(); }

  // The light of face, the oldest not yet released; lights faces itself
  // while it is not ready.
  Status Take(int32_t face, const std::function<Status()>& whileWaiting,
              const FaceLightmap** lightmap) override;
  void Release(int32_t face) override { window_->Release(face); }

 private:
  struct Worker {
    FaceLightingThreads* owner = nullptr;
    FaceLightWork* work = nullptr;  // in workspaces_
    WorkerThread thread;
  };

  void Work(FaceLightWork& work);
  // The workers wait here until the window is made; false when it could
  // not be.
  bool AwaitWindow();
  void OpenGate(bool withWindow);
  // Lights a face that the storing side claimed into its slot and publishes
  // it; only an interrupt ends the run here.
  Status LightOwn(int32_t face);
  // Lights a face that a worker left on the storing side's own thread.
  Status LightHere(int32_t face, const FaceLightmap** lightmap);

  const LightingInputs& inputs_;
  const LightFace lightFace_;
  std::unique_ptr<FaceResultWindow> window_;
  // For the faces that the storing side lights itself.
  std::unique_ptr<FaceLightWork> ownWork_{new FaceLightWork};
  std::unique_ptr<PopulatedPages<FaceLightWork>> workspaces_;
  std::vector<std::unique_ptr<Worker>> workers_;
  int32_t startedWorkers_ = 0;
  // Workers still taking faces; each publishes every face it claimed before
  // it leaves.
  std::atomic<int32_t> workersTakingFaces_{0};
  // The storing side found no memory for a face of its own: it lights only
  // what it must from then on.
  bool helping_ = true;

  std::mutex gateMutex_;
  std::condition_variable gateOpened_;
  bool gateOpen_ = false;
  bool windowMade_ = false;
};
