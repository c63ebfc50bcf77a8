/*
 * Opens, writes and reads whole files, ending the run through FatalError on failure, so callers
 * have no error result to check.
 */
#include "common/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/fatal_error.h"

namespace {

// These deleters let the file and the buffer be released if a fatal error trap throws out of
// ReadWholeFile.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

}  // namespace

FILE* OpenOutputFile(const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) FatalError("Error opening %s: %s", path, std::strerror(errno));
  return file;
}

void WriteBlock(FILE* file, const void* source, int32_t count) {
  // A negative count must stop here, since the cast to size_t would make it huge.
  if (count <= 0) return;
  size_t written = std::fwrite(source, 1, static_cast<size_t>(count), file);
  if (written < static_cast<size_t>(count)) FatalError("File read failure");
}

int32_t ReadWholeFile(const char* path, void** buffer) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) FatalError("Error opening %s: %s", path, std::strerror(errno));

  long start = std::ftell(file.get());
  // The size is found by seeking to the end, so a pipe, which cannot seek, fails here.
  if (start < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) FatalError("File read failure");
  long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), start, SEEK_SET) != 0) FatalError("File read failure");
  // Lengths are 32-bit throughout the format; a larger file cannot be a map.
  if (size > INT32_MAX - 1) FatalError("%s is too large to be a map (%ld bytes)", path, size);

  // The extra byte also means an empty file asks for one byte, not zero, so null can only mean
  // that memory ran out.
  std::unique_ptr<void, BufferFree> bytes(std::malloc(static_cast<size_t>(size) + 1));
  if (!bytes) FatalError("Insufficient memory.");
  static_cast<char*>(bytes.get())[size] = 0;
  if (std::fread(bytes.get(), 1, static_cast<size_t>(size), file.get()) < static_cast<size_t>(size)) {
    FatalError("File read failure");
  }
  *buffer = bytes.release();
  // The cast loses nothing, as larger sizes were refused above.
  return static_cast<int32_t>(size);
}
