#include <cstdio>
#include <new>
#include <string>

#include "common/disk.h"
#include "view_options.h"
#include "view_run.h"

namespace {

// The viewer never draws lumo's full-screen display, so a failure ends with
// just the message.
int EndWithMessage(const std::string& message) {
  // Flushed first so that earlier output comes before the message when both streams share a
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "lumo-view: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ViewOptions options;
  std::string error;
  switch (ParseViewOptions(argc - 1, argv + 1, options, error)) {
    case ViewCommand::SHOW_HELP:
      // A help that could not be written is a failure, which a script that
      // reads it must see.
      std::fputs(VIEW_USAGE, stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case ViewCommand::USAGE_ERROR:
      std::fprintf(stderr, "lumo-view: %s\n", error.c_str());
      std::fputs(VIEW_USAGE, stderr);
      return VIEW_USAGE_STATUS;
    case ViewCommand::RUN:
      break;
  }
  PosixDisk disk;
  Status status;
  try {
    status = RunView(options, disk);
  } catch (const std::bad_alloc&) {
    status = Status::OutOfMemory();
  }
  if (!status.ok()) return EndWithMessage(status.message());
  return 0;
}
