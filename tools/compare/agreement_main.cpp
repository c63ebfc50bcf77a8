#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "agreement_run.h"
#include "common/disk.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    // A help that could not be written is a failure, which a script that
    // reads it must see.
    std::fputs(AGREEMENT_USAGE, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc != 3) {
    std::fputs(AGREEMENT_USAGE, stderr);
    return 2;
  }
  PosixDisk disk;
  Agreement agreement;
  Status status;
  try {
    status = MeasureMapAgreement(argv[1], argv[2], disk, &agreement);
  } catch (const std::bad_alloc&) {
    status = Status::OutOfMemory();
  }
  if (!status.ok()) {
    std::fprintf(stderr, "lumo-agreement: %s\n", status.message().c_str());
    return 1;
  }
  std::fputs(FormatAgreement(agreement).c_str(), stdout);
  return 0;
}
