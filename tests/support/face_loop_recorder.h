#pragma once

// A recording reporter that is also the face loop's view, for the tests of
// the driver's stages: it keeps the faces shown and the marks beside the
// lines, so that a test sees them in one order.

#include <cstdint>
#include <vector>

#include "driver/face_loop_view.h"
#include "recording_reporter.h"

class FaceLoopRecorder : public RecordingReporter, public FaceLoopView {
 public:
  struct ShownFace {
    int32_t face;
    int32_t brightness;
    int32_t level;
  };

  std::vector<ShownFace> faces;
  int32_t marks = 0;

  void ShowFaceBox(int32_t) override {}
  void ShowFace(int32_t face, int32_t brightness, int32_t level) override {
    faces.push_back({face, brightness, level});
  }
  void MarkFace() override { ++marks; }
};
