#include <cstdio>
#include <string>

#include "view_options.h"
#include "view_run.h"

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
  RunView(options);
  return 0;
}
