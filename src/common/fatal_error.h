#pragma once

#include <cstdio>

// The open log file <name>.log, or null while no log is open. The driver opens
// and closes it; FatalError and the interrupt path close it on their way out.
extern FILE* logFile;

// Ends the run: the message goes to the log (when open) and, after the screen
// is restored, to standard output; the process exits with status 1.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Only the fuzzer sets this. When set, FatalError formats its message, hands
// it to the trap and never touches the log, the screen or the process; the
// trap must not return (it throws or jumps back into the fuzzer).
extern void (*fatalErrorTrap)(const char* message);

// A half-written file that FatalError removes before it ends the run: the
// replacement of the map while it is being saved. Null at all other times.
extern const char* fatalErrorRemovesFile;
