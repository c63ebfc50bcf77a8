#include "driver/command_line.h"

int main(int argumentCount, char** arguments) {
  ReadCommandLine(argumentCount, arguments);
  return 0;
}
