#pragma once

#include <cstdint>

// What the face loop shows as it stores the faces, apart from its lines and
// its progress bar (which go to the Reporter): the display's face box in a
// run, a recorder in tests. Nothing here can see an interrupt; the bar's
// check before each face does.
class FaceLoopView {
 public:
  virtual ~FaceLoopView() = default;

  // The box, drawn once with the number of faces before the first is lit.
  virtual void ShowFaceBox(int32_t faceCount) = 0;
  // The figures of a face as it is stored: its number, its brightness and
  // the average brightness of the faces stored so far.
  virtual void ShowFace(int32_t face, int32_t faceBrightness, int32_t levelBrightness) = 0;
  // The mark a face that is no special surface leaves once its lights are
  // added.
  virtual void MarkFace() = 0;
};
