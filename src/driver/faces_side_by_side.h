#pragma once

#include <cstdint>
#include <functional>

#include "common/status.h"
#include "lighting/face_light_work.h"

// One pass over every face of a map, on several threads: each face is done
// by exactly one thread, in a workspace of that thread's own, and writes
// only what belongs to it, so the result does not depend on the threads.
// The calling thread does faces too, and between them (and every few
// milliseconds while it waits for the last faces) it runs showProgress with
// the count of faces done, so the bar moves and Ctrl+C is answered. The
// first failure stops the handing out of faces; the pass then fails with
// the failure of the lowest face that failed, or with showProgress's.
using FaceTask = std::function<Status(int32_t face, FaceLightWork& work)>;
Status DoEveryFace(int32_t threads, int32_t faceCount, const FaceTask& task,
                   const std::function<Status(int32_t done)>& showProgress);
