#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "common/status.h"
#include "driver/face_light_source.h"
#include "driver/face_result_window.h"
#include "lighting/face_lightmap.h"

// Worker threads that light the faces of a map, each in a workspace of its
// own, ahead of the one thread that stores them in face order. The results
// wait in a window of a few faces per worker.
class FaceLightingThreads : public FaceLightSource {
 public:
  // Starts up to threadCount workers; fewer when the system refuses more,
  // none at all when it refuses the first (started() tells).
  FaceLightingThreads(const LightingInputs& inputs, int32_t faceCount, int32_t threadCount);
  // Stops handing out faces and waits for each worker to finish the face in
  // hand.
  ~FaceLightingThreads() override;
  FaceLightingThreads(const FaceLightingThreads&) = delete;
  FaceLightingThreads& operator=(const FaceLightingThreads&) = delete;

  int32_t started() const { return static_cast<int32_t>(workers_.size()); }

  // Waits for the light of face, the oldest not yet released.
  Status Take(int32_t face, const std::function<Status()>& whileWaiting,
              const FaceLightmap** lightmap) override;
  void Release(int32_t face) override { window_.Release(face); }

 private:
  void Work();

  const LightingInputs& inputs_;
  FaceResultWindow window_;
  std::vector<std::thread> workers_;
};
