#pragma once

// Interrupt checks that a test holds in its own hands, instead of the
// process's flag that the signal handlers raise.

#include <atomic>

#include "common/interrupt_check.h"

// Pending from when the test raises it, from any thread, until it clears it.
class TestInterrupt : public InterruptCheck {
 public:
  void Raise() { pending_.store(true, std::memory_order_relaxed); }
  void Clear() { pending_.store(false, std::memory_order_relaxed); }
  bool Pending() const override { return pending_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> pending_{false};
};

// For the stages of a test that no interrupt reaches.
inline const InterruptCheck& NoInterrupt() {
  static const TestInterrupt never;
  return never;
}
