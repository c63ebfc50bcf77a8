#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/status.h"
#include "driver/face_light_source.h"
#include "driver/face_result_window.h"
#include "driver/worker_thread.h"
#include "lighting/face_lightmap.h"

// Worker threads that light the faces of a map, each in a workspace of its
// own, ahead of the one thread that stores them in face order. The results
// wait in a window of a few faces per worker.
//
// Under a memory limit the run comes out as it would on one thread: all the
// memory of the workers (the window, their workspaces, their stacks) is
// taken before the first one starts, with room left over for the storing
// side, and given back whole at the end. A worker that runs out of memory
// while it lights a face steps out and leaves that face to the storing side,
// which also lights the faces that no worker is left to take.
class FaceLightingThreads : public FaceLightSource {
 public:
  // How a face is lit: BuildFaceLightmap, or a stand-in in a test.
  using LightFace = Status (*)(const LightingInputs& inputs, int32_t face, FaceLightWork& work,
                               FaceLightmap& lightmap);

  // Up to threadCount workers, as many as the memory and the system allow
  // (halving the count until the memory for them is had); null when not
  // even one can start, and the faces are better lit on the calling thread.
  static std::unique_ptr<FaceLightingThreads> Start(const LightingInputs& inputs, int32_t faceCount,
                                                    int32_t threadCount, LightFace lightFace = BuildFaceLightmap);

  // Takes the memory of threadCount workers (std::bad_alloc when it cannot
  // have it all), then starts them: fewer when the system refuses more,
  // none at all when it refuses the first (started() tells).
  FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t threadCount,
                      LightFace lightFace = BuildFaceLightmap);
  // Stops handing out faces and waits for each worker to finish the face in
  // hand.
  ~FaceLightingThreads() override;
  FaceLightingThreads(const FaceLightingThreads&) = delete;
  FaceLightingThreads& operator=(const FaceLightingThreads&) = delete;

  int32_t started() const { return startedWorkers_; }

  // Waits for the light of face, the oldest not yet released.
  Status Take(int32_t face, const std::function<Status()>& whileWaiting,
              const FaceLightmap** lightmap) override;
  void Release(int32_t face) override { window_.Release(face); }

 private:
  struct Worker {
    FaceLightingThreads* owner = nullptr;
    std::unique_ptr<FaceLightWork> work{new FaceLightWork};
    WorkerThread thread;
  };

  void Work(FaceLightWork& work);
  // Lights face on the storing side's own thread, into its slot.
  Status LightHere(int32_t face, const FaceLightmap** lightmap);

  const LightingInputs& inputs_;
  const LightFace lightFace_;
  FaceResultWindow window_;
  // For the faces that the storing side lights itself.
  std::unique_ptr<FaceLightWork> ownWork_{new FaceLightWork};
  std::vector<std::unique_ptr<Worker>> workers_;
  int32_t startedWorkers_ = 0;
  // Workers still taking faces; each publishes its last face before it
  // leaves.
  std::atomic<int32_t> workersTakingFaces_{0};
  // The storing side lights every face from here on itself.
  bool lightingHere_ = false;
};
