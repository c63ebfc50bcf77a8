#include "common/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

// Read by the threads that light faces, so an atomic rather than a
// sig_atomic_t.
std::atomic<bool> interruptPending{false};
std::atomic<const char*> halfWrittenFile{nullptr};
std::atomic<int> terminalToRestore{-1};

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

void RaiseInterruptFlag(int) { interruptPending.store(true); }

// Only async-signal-safe calls here.
void EndOnTerminationSignal(int signalNumber) {
  const char* file = halfWrittenFile.load();
  if (file) unlink(file);
  int terminal = terminalToRestore.load();
  if (terminal >= 0 && write(terminal, kTerminalResetSequence, sizeof kTerminalResetSequence - 1) < 0) {
    // Nothing more can be done from a signal handler.
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Its default action kills the process mid-write, without a message and with
// the half-written replacement left beside the map.
void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction interrupt = {};
  interrupt.sa_handler = RaiseInterruptFlag;
  sigemptyset(&interrupt.sa_mask);
  // No SA_RESTART: a call blocked on a slow file or the terminal would be
  // restarted and could keep the run from ever seeing the flag.
  interrupt.sa_flags = 0;
  sigaction(SIGINT, &interrupt, nullptr);
  sigaction(SIGQUIT, &interrupt, nullptr);

  struct sigaction termination = {};
  termination.sa_handler = EndOnTerminationSignal;
  sigemptyset(&termination.sa_mask);
  sigaction(SIGTERM, &termination, nullptr);
  sigaction(SIGHUP, &termination, nullptr);

  IgnoreFileSizeLimitSignal();
}

bool InterruptPending() { return interruptPending.load(std::memory_order_relaxed); }
void ClearInterrupt() { interruptPending.store(false); }

void SetHalfWrittenFile(const char* path) { halfWrittenFile.store(path); }

void SetTerminalToRestore(int descriptor) { terminalToRestore.store(descriptor); }

OutsideSignalsBlocked::OutsideSignalsBlocked() {
  sigset_t outside;
  sigfillset(&outside);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&outside, fault);
  pthread_sigmask(SIG_BLOCK, &outside, &previous_);
}

OutsideSignalsBlocked::~OutsideSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

TerminationSignalsHeld::TerminationSignalsHeld() {
  sigset_t held = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
