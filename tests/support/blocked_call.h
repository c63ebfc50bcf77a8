#pragma once

// Calls that might block, run so that a test shows whether they do without
// ever hanging itself.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A call that does not block returns within milliseconds; one that blocks
// never returns on its own. The deadline only ends a failing test, so it is
// long enough for the busiest machine.
constexpr double kLongestHonestCall = 30;

// Runs call on a thread of its own, doing poke to that thread every 20 ms
// while the call runs. A call still running after seconds is set free by
// release, so that a failing test ends; returns whether the call returned on
// its own.
inline bool ReturnsWithin(double seconds, const std::function<void()>& call, const std::function<void()>& release,
                          const std::function<void(std::thread&)>& poke = nullptr) {
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    call();
    returned = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!returned && std::chrono::steady_clock::now() < deadline) {
    if (poke) poke(caller);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool onItsOwn = returned;
  if (!onItsOwn) release();
  caller.join();
  return onItsOwn;
}

// Ctrl+C pressed at call: SIGINT sent to its thread until it returns (the
// first may come before the call blocks).
inline bool InterruptEndsBlockedCall(const std::function<void()>& call, const std::function<void()>& release,
                                     double seconds = kLongestHonestCall) {
  return ReturnsWithin(seconds, call, release,
                       [](std::thread& caller) { pthread_kill(caller.native_handle(), SIGINT); });
}
