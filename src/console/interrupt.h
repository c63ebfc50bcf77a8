#pragma once

#include <csignal>
#include <cstdint>

// The handler for SIGINT and SIGQUIT. It only records the signal: the abort
// itself (console restored, log flushed and closed, the abort line printed,
// exit status 255) runs from CheckInterrupt at the next safe point, so that
// no stdio or console work ever happens inside the signal context and the
// map file is never left half written.
void InterruptHandler(int signal);

extern volatile std::sig_atomic_t interruptPending;

// Installs InterruptHandler for SIGINT and SIGQUIT.
void InstallInterruptHandler();

// Aborts the run when an interrupt has arrived. Called by the clock, the
// message lines, the progress bars, the face loop and the pauses.
void CheckInterrupt();

// The one-second pause after a warning. Ends early, through CheckInterrupt,
// when an interrupt arrives.
void PauseOneSecond();

extern int32_t pauseMilliseconds;  // length of PauseOneSecond; tests shorten it
extern int32_t pauseCount;         // calls of PauseOneSecond so far
