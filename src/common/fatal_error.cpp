/*
 * Ends the run on an error. The message is formatted first, then the half-written file is removed,
 * and then either the trap takes over or the log, the screen and standard output are dealt with in
 * that order before the exit.
 */
#include "common/fatal_error.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/markup.h"

FILE* logFile = nullptr;
void (*fatalErrorTrap)(const char* message) = nullptr;
const char* fatalErrorRemovesFile = nullptr;

void FatalError(const char* format, ...) {
  // Longer messages are cut at 1023 characters rather than overflowing.
  char errorText[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(errorText, sizeof errorText, format, arguments);
  va_end(arguments);

  if (fatalErrorRemovesFile) {
    unlink(fatalErrorRemovesFile);
    fatalErrorRemovesFile = nullptr;
  }
  if (fatalErrorTrap) {
    fatalErrorTrap(errorText);
    std::abort();  // a trap that returns would break the promise never to return
  }

  if (logFile) {
    LogMarkup(logFile, "%s", "");
    LogMarkup(logFile, "%s", "*** Error ***");
    // Passed as an argument, not as the format, so a percent sign in the message is printed as it
    // is.
    LogMarkup(logFile, "%s", errorText);
    std::fputs("-------------------------------------------\n\n", logFile);
    std::fclose(logFile);
    logFile = nullptr;
  }
  RestoreScreen();
  ReleaseTerminal();
  std::printf("*** Error ***\n");
  std::printf("Aborting Marl compile.\n");
  std::printf("%s\n", errorText);
  std::exit(1);
}
