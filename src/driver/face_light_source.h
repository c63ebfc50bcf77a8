#pragma once

#include <cstdint>
#include <functional>

#include "common/status.h"
#include "lighting/face_lightmap.h"

// Where the face loop gets the light of each face, in face order: lit there
// and then on the loop's own thread, or waited for from worker threads.
class FaceLightSource {
 public:
  virtual ~FaceLightSource() = default;
  // The light of face, valid until it is released; whileWaiting runs every
  // few milliseconds while the source has to wait, and a failure from it
  // ends the wait. A face that could not be lit gives its own failure.
  virtual Status Take(int32_t face, const std::function<Status()>& whileWaiting,
                      const FaceLightmap** lightmap) = 0;
  // Hands the face's result back once its light is stored.
  virtual void Release(int32_t face) = 0;
};
