#include "console/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/fatal_error.h"
#include "console/console.h"
#include "console/markup.h"
#include "console/screen.h"

volatile std::sig_atomic_t interruptPending = 0;
int32_t pauseMilliseconds = 1000;
int32_t pauseCount = 0;

namespace {

constexpr int32_t kPauseSliceMilliseconds = 20;

void SleepMilliseconds(int32_t milliseconds) {
  timespec delay{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&delay, nullptr);  // an interrupt cuts it short; the caller checks the flag
}

}  // namespace

void InterruptHandler(int) { interruptPending = 1; }

namespace {

// A termination or hang-up still ends the process at once, as it would
// without a handler, but first gives the user's terminal back and removes a
// half-written replacement of the map. Only async-signal-safe calls here.
void EndOnTerminationSignal(int signalNumber) {
  if (fatalErrorRemovesFile) unlink(fatalErrorRemovesFile);
  ReleaseTerminalFromSignal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = InterruptHandler;
  sigemptyset(&action.sa_mask);
  // Reads and writes of the map and the log carry on through the signal.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);

  struct sigaction termination = {};
  termination.sa_handler = EndOnTerminationSignal;
  sigemptyset(&termination.sa_mask);
  sigaction(SIGTERM, &termination, nullptr);
  sigaction(SIGHUP, &termination, nullptr);
}

void CheckInterrupt() {
  if (!interruptPending) return;
  long elapsed = static_cast<long>(CurrentSecond()) - startTime;
  std::fflush(stdout);
  RestoreScreen();
  ReleaseTerminal();
  if (logFile) {
    std::fflush(logFile);
    std::fclose(logFile);
    logFile = nullptr;
  }
  std::printf("Ctrl+C hit.  Aborting compile after %02ld:%02ld:%02ld.\n", elapsed / 3600, (elapsed / 60) % 60,
              elapsed % 60);
  std::fflush(stdout);
  std::exit(-1);
}

void PauseOneSecond() {
  ++pauseCount;
  for (int32_t left = pauseMilliseconds; left > 0; left -= kPauseSliceMilliseconds) {
    CheckInterrupt();
    SleepMilliseconds(left < kPauseSliceMilliseconds ? left : kPauseSliceMilliseconds);
  }
  CheckInterrupt();
}
