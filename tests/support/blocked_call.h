#pragma once

// Ctrl+C pressed at a call that blocks, for the tests that show such a call
// gives way to it.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs call on a thread of its own and sends that thread SIGINT every 20 ms
// (the first may come before the call blocks) until the call returns. A call
// still blocked after seconds is set free by release, so that a failing test
// ends; returns whether the call returned on its own.
inline bool InterruptEndsBlockedCall(const std::function<void()>& call, const std::function<void()>& release,
                                     double seconds = 3) {
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    call();
    returned = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!returned && std::chrono::steady_clock::now() < deadline) {
    pthread_kill(caller.native_handle(), SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool onItsOwn = returned;
  if (!onItsOwn) release();
  caller.join();
  return onItsOwn;
}
