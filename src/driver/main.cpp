#include <memory>

#include "common/disk.h"
#include "common/signals.h"
#include "console/terminal.h"
#include "driver/command_line.h"
#include "driver/run.h"

int main(int argumentCount, char** arguments) {
  RunSettings settings;
  int fileIndex = 0;
  if (!ReadCommandLine(argumentCount, arguments, &settings, &fileIndex)) return kUsageStatus;

  InstallSignalHandlers();
  PosixDisk disk;
  std::unique_ptr<Terminal> terminal = Terminal::OpenControlling();
  RunEnvironment environment{disk, terminal.get()};
  return RunLumo(settings, arguments[fileIndex], environment);
}
