#pragma once

// Whether the run is to stop: asked at the safe points of the stages that
// may take long (each face's lights, the display, a blocked read or write).
// A run hands its one check to each of them, so a test can stop a stage at a
// point of its choosing without raising the process's flag. Asked from
// every lighting thread at once and inside the face loop: Pending must be
// cheap and safe to call from any thread.
class InterruptCheck {
 public:
  virtual ~InterruptCheck() = default;
  virtual bool Pending() const = 0;
};
