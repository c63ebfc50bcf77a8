#include "driver/command_line.h"
#include "driver/run.h"

int main(int argumentCount, char** arguments) {
  int fileIndex = ReadCommandLine(argumentCount, arguments);
  return RunLumo(arguments[fileIndex]);
}
