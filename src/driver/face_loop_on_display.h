#pragma once

#include <cstdint>

#include "console/display.h"
#include "driver/face_loop_view.h"

// The face loop shown on the run's display: its face box and its mark.
class FaceLoopOnDisplay : public FaceLoopView {
 public:
  explicit FaceLoopOnDisplay(Display& display) : display_(display) {}

  void ShowFaceBox(int32_t faceCount) override { display_.ShowFaceBox(faceCount); }
  void ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness) override {
    display_.ShowFace(face, faceBrightness, levelBrightness);
  }
  void MarkFace() override { display_.MarkFace(); }

 private:
  Display& display_;
};
