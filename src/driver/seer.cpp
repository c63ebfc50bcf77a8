#include "driver/seer.h"

#include <unistd.h>

#include <cstdio>

void ReplaceProcessWithSeer(const char* bspPath, bool fast) {
  std::fflush(stdout);
  char program[] = "seer";
  char fastOption[] = "-fast";
  char* arguments[4];
  int count = 0;
  arguments[count++] = program;
  if (fast) arguments[count++] = fastOption;
  arguments[count++] = const_cast<char*>(bspPath);
  arguments[count] = nullptr;
  execvp(program, arguments);
}
