#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/fatal_error.h"
#include "view_options.h"
#include "view_run.h"

namespace {

// lumo's own fatal-error path restores its full-screen display, which the
// viewer never draws: on a terminal that would flash an empty screen. The
// viewer ends with just the message.
[[noreturn]] void EndWithMessage(const char* message) {
  std::fflush(stdout);
  std::fprintf(stderr, "lumo-view: %s\n", message);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  ViewOptions options;
  std::string error;
  switch (ParseViewOptions(argc - 1, argv + 1, options, error)) {
    case ViewCommand::SHOW_HELP:
      std::fputs(VIEW_USAGE, stdout);
      return 0;
    case ViewCommand::USAGE_ERROR:
      std::fprintf(stderr, "lumo-view: %s\n", error.c_str());
      std::fputs(VIEW_USAGE, stderr);
      return VIEW_USAGE_STATUS;
    case ViewCommand::RUN:
      break;
  }
  fatalErrorTrap = EndWithMessage;
  RunView(options);
  return 0;
}
