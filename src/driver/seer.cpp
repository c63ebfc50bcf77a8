#include "driver/seer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  // The map is lit and saved, so the run still ends as a success; the user
  // is told why seer did not follow.
  std::fprintf(stderr, "lumo: could not run seer: %s\n", std::strerror(errno));
}
