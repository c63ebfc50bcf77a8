#include "common/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

namespace {

// Read by the threads that light faces, so an atomic rather than a
// sig_atomic_t.
std::atomic<bool> interruptPending{false};
std::atomic<const char*> halfWrittenFile{nullptr};
std::atomic<int> terminalToRestore{-1};
std::atomic<bool> redrawRequested{false};
std::atomic<bool> suspendRequested{false};

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

void RaiseInterruptFlag(int) { interruptPending.store(true); }

// What a signal that ends the process does first: the half-written
// replacement of the map removed, the user's terminal given back. Only
// async-signal-safe calls here.
void LeaveNothingBehind() {
  const char* file = halfWrittenFile.load();
  if (file) unlink(file);
  int terminal = terminalToRestore.load();
  if (terminal >= 0 && write(terminal, kTerminalResetSequence, sizeof kTerminalResetSequence - 1) < 0) {
    // Nothing more can be done from a signal handler.
  }
}

void EndOnTerminationSignal(int signalNumber) {
  LeaveNothingBehind();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// The signals of a fault or an abort, and what each did before lumo's
// handler: the default action, or a sanitizer's report.
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction fatalSignalActions[std::size(kFatalSignals)];

void EndOnFatalSignal(int signalNumber, siginfo_t* info, void*) {
  LeaveNothingBehind();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == signalNumber) sigaction(signalNumber, &fatalSignalActions[i], nullptr);
  }
  // A fault comes back as soon as the handler returns, now to the action
  // before; a signal that was sent (abort's, or another process's) is sent
  // again, and arrives then.
  if (info->si_code <= 0) raise(signalNumber);
}

void InstallFatalSignalHandlers() {
  struct sigaction fatal = {};
  fatal.sa_sigaction = EndOnFatalSignal;
  fatal.sa_flags = SA_SIGINFO;
  sigemptyset(&fatal.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction before;
    sigaction(kFatalSignals[i], nullptr, &before);
    // Installed again (a process that runs several times): the action to
    // come back to stays the one from before the first time.
    if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction == EndOnFatalSignal) continue;
    fatalSignalActions[i] = before;
    sigaction(kFatalSignals[i], &fatal, nullptr);
  }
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

void RequestRedraw(int) { redrawRequested.store(true); }
void RequestSuspend(int) { suspendRequested.store(true); }

// What the terminal signals did before the display took them over.
struct TerminalSignalActions {
  bool installed = false;
  struct sigaction resize = {};
  struct sigaction resume = {};
  struct sigaction suspend = {};
};
TerminalSignalActions terminalSignalActions;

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

  InstallFatalSignalHandlers();
  IgnoreFileSizeLimitSignal();
}

bool InterruptPending() { return interruptPending.load(std::memory_order_relaxed); }
void ClearInterrupt() { interruptPending.store(false); }

namespace {
class InterruptFlagCheck : public InterruptCheck {
 public:
  bool Pending() const override { return InterruptPending(); }
};
}  // namespace

const InterruptCheck& ProcessInterrupt() {
  static const InterruptFlagCheck check;
  return check;
}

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

void InstallTerminalSignalHandlers() {
  if (terminalSignalActions.installed) return;
  redrawRequested.store(false);
  suspendRequested.store(false);
  struct sigaction redraw = {};
  redraw.sa_handler = RequestRedraw;
  sigemptyset(&redraw.sa_mask);
  // Unlike the interrupt, these end nothing: a read or write they land in
  // goes on.
  redraw.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &redraw, &terminalSignalActions.resize);
  sigaction(SIGCONT, &redraw, &terminalSignalActions.resume);

  sigaction(SIGTSTP, nullptr, &terminalSignalActions.suspend);
  if (terminalSignalActions.suspend.sa_handler != SIG_IGN) {
    struct sigaction suspend = redraw;
    suspend.sa_handler = RequestSuspend;
    sigaction(SIGTSTP, &suspend, nullptr);
  }
  terminalSignalActions.installed = true;
}

void RemoveTerminalSignalHandlers() {
  if (!terminalSignalActions.installed) return;
  sigaction(SIGWINCH, &terminalSignalActions.resize, nullptr);
  sigaction(SIGCONT, &terminalSignalActions.resume, nullptr);
  sigaction(SIGTSTP, &terminalSignalActions.suspend, nullptr);
  terminalSignalActions.installed = false;
}

bool TakeRedrawRequest() { return redrawRequested.exchange(false); }
bool TakeSuspendRequest() { return suspendRequested.exchange(false); }

void SuspendAsCtrlZ() {
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction handler;
  sigaction(SIGTSTP, &stop, &handler);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &handler, nullptr);
}
