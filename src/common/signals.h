#pragma once

#include <signal.h>

#include "common/interrupt_check.h"

// The signal handlers, and the only state of the process that lives outside
// a run's objects: what those handlers must reach.
//
// SIGINT and SIGQUIT raise the interrupt flag and nothing else; the display
// looks at it at its safe points, so no stdio or console work ever happens
// inside the signal context and the map is never left half written. A call
// that is blocked when they arrive returns with EINTR rather than going on
// waiting, so that its caller can end the run at once.
// SIGTERM and SIGHUP still end the process at once, as they would without a
// handler, but first remove a half-written replacement of the map and give
// the user's terminal back.
// A fault or an abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) does the
// same before the process ends by that signal, so that its status still
// shows it.
// SIGXFSZ is ignored: a write past the file-size limit fails with EFBIG, and
// the save ends as it does on a full disk.

// What resets a terminal after the display: attributes, cursor shown, the
// alternate screen left.
constexpr char kTerminalResetSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

void InstallSignalHandlers();

// The interrupt flag. A process that goes on after an interrupt ended a run
// (a test) clears it before the next.
bool InterruptPending();
void ClearInterrupt();
// The check that reads the flag: what a run of the program hands its stages.
const InterruptCheck& ProcessInterrupt();

// The replacement file being written, or null. The text must stay alive
// until it is cleared.
void SetHalfWrittenFile(const char* path);

// The terminal the display draws on, or -1.
void SetTerminalToRestore(int descriptor);

// While the display draws on a terminal: a resize (SIGWINCH) and a resume
// (SIGCONT) ask for the whole screen to be drawn again, Ctrl+Z (SIGTSTP) for
// the terminal to be given back before the process stops. The handlers only
// raise flags; the display answers them at its next safe point. Removing the
// handlers brings back what was there before; a Ctrl+Z that the process was
// started to ignore stays ignored.
void InstallTerminalSignalHandlers();
void RemoveTerminalSignalHandlers();
// Each true once per request, then false until the next.
bool TakeRedrawRequest();
bool TakeSuspendRequest();
// Stops the process as Ctrl+Z does without a handler, and returns once it
// is continued (at once where the system does not stop it: a process group
// that no shell controls).
void SuspendAsCtrlZ();

// Blocks, in the calling thread and while it lives, every signal that comes
// from outside the process (not those a fault raises in the faulting
// thread). Threads started meanwhile inherit the mask and keep it, so the
// handlers above only ever run on the thread that drives the run.
class OutsideSignalsBlocked {
 public:
  OutsideSignalsBlocked();
  ~OutsideSignalsBlocked();
  OutsideSignalsBlocked(const OutsideSignalsBlocked&) = delete;
  OutsideSignalsBlocked& operator=(const OutsideSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Holds SIGTERM and SIGHUP back while it lives; one that arrived meanwhile
// is handled when it ends. For the moment between creating a file and
// recording it with SetHalfWrittenFile, which a termination would otherwise
// leave behind.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};
