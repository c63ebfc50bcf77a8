#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "common/disk.h"
#include "common/signals.h"
#include "console/terminal.h"
#include "driver/command_line.h"
#include "driver/pause_setting.h"
#include "driver/run.h"
#include "driver/thread_count.h"

namespace {

int RunFromCommandLine(int argumentCount, char** arguments) {
  CommandLine line;
  switch (ReadCommandLine(argumentCount, arguments, &line)) {
    case CommandLineOutcome::kRun:
      break;
    case CommandLineOutcome::kHelp:
      return 0;
    case CommandLineOutcome::kUsageError:
      return kUsageStatus;
  }
  RunSettings& settings = line.settings;

  // Said before the display takes the terminal, and on standard error, which
  // carries nothing else of a run.
  const char* threadsText = std::getenv(kThreadsVariable);
  if (!LightingThreadsFromText(threadsText, &settings.threads)) {
    std::fprintf(stderr, "lumo: LUMO_THREADS=%s is not a whole number from 0 to %d; using %d threads\n",
                 threadsText, kMostLightingThreads, settings.threads);
  }

  std::optional<int32_t> pauseMilliseconds;
  const char* pauseText = std::getenv(kPauseVariable);
  if (!PauseMillisecondsFromText(pauseText, &pauseMilliseconds)) {
    std::fprintf(stderr,
                 "lumo: LUMO_PAUSE=%s is not a number of seconds from 0 to %d; pausing 1 second after each warning "
                 "while the display is shown, none without it\n",
                 pauseText, kLongestPauseSeconds);
  }

  InstallSignalHandlers();
  PosixDisk disk(ProcessInterrupt());
  std::unique_ptr<Terminal> terminal = Terminal::OpenControlling(ProcessInterrupt());
  RunEnvironment environment{disk, terminal.get()};
  environment.pauseMilliseconds = pauseMilliseconds;
  return RunLumo(settings, arguments[line.fileIndex], environment);
}

}  // namespace

int main(int argumentCount, char** arguments) {
#ifdef M_ARENA_MAX
  // Every thread takes its memory from the one heap. The C library would
  // give each thread that allocates a heap of its own, each reserving tens
  // of megabytes of address space, and a memory limit that holds for one
  // thread would then fail sixteen.
  mallopt(M_ARENA_MAX, 1);
#endif
  try {
    return RunFromCommandLine(argumentCount, arguments);
  } catch (const std::bad_alloc&) {
    // Out of memory before the run could start (its own failures end
    // within it): no display and no log yet, only the lines of a failure.
    std::fputs("*** Error ***\nAborting Marl compile.\n", stdout);
    std::fputs(Status::OutOfMemory().text(), stdout);
    std::fputs("\n", stdout);
    return 1;
  }
}
