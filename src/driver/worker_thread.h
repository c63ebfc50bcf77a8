#pragma once

#include <pthread.h>

#include <cstddef>

// A thread on a stack of its own: the stack is taken before the thread
// starts, so that a refusal is known before any work is handed out, and it
// is given back whole once the thread has been joined (the C library keeps
// the stacks of ended threads for later ones, and with them their address
// space, which a memory limit counts).
class WorkerThread {
 public:
  // Takes the stack; throws std::bad_alloc when it cannot.
  WorkerThread();
  // Joins the thread if it was started, then gives the stack back.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs body(argument) on the thread, with the signal mask of the caller;
  // false when the system refuses the thread.
  bool Start(void (*body)(void*), void* argument);
  void Join();

  // The bytes of each stack, its guard page included.
  static size_t StackBytes();

 private:
  static void* Run(void* self);

  void* stack_ = nullptr;
  pthread_t thread_{};
  bool running_ = false;
  void (*body_)(void*) = nullptr;
  void* argument_ = nullptr;
};
