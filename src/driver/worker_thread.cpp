#include "driver/worker_thread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {

// A worker lights one face at a time with its workspace on the heap; its
// deepest calls (the line test's walk, the grid's nudges) take a few
// kilobytes. The sanitizers put their own state on each thread's stack and
// make every frame larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr size_t kStackUsableBytes = kSanitized ? size_t{8} << 20 : size_t{256} << 10;

size_t PageBytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

size_t WorkerThread::StackBytes() { return kStackUsableBytes + PageBytes(); }

WorkerThread::WorkerThread() {
  void* memory = mmap(nullptr, StackBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  // The lowest page is the guard: a stack that overflows faults there
  // instead of writing over other memory.
  mprotect(memory, PageBytes(), PROT_NONE);
  stack_ = memory;
}

WorkerThread::~WorkerThread() {
  Join();
  munmap(stack_, StackBytes());
}

bool WorkerThread::Start(void (*body)(void*), void* argument) {
  body_ = body;
  argument_ = argument;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = pthread_attr_setstack(&attributes, static_cast<char*>(stack_) + PageBytes(), kStackUsableBytes) == 0 &&
                 pthread_create(&thread_, &attributes, &WorkerThread::Run, this) == 0;
  pthread_attr_destroy(&attributes);
  running_ = started;
  return started;
}

void WorkerThread::Join() {
  if (!running_) return;
  pthread_join(thread_, nullptr);
  running_ = false;
}

void* WorkerThread::Run(void* self) {
  WorkerThread& thread = *static_cast<WorkerThread*>(self);
  thread.body_(thread.argument_);
  return nullptr;
}
