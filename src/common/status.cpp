/*
 * Builds the failed and interrupted outcomes; the out-of-memory one fills in a default Status
 * instead of using the constructor, whose std::string argument may allocate.
 */
#include "common/status.h"

#include <cstdarg>
#include <cstdio>

Status Status::Error(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return Status(Code::kError, text);
}

Status Status::Interrupted() { return Status(Code::kInterrupted, ""); }

Status Status::OutOfMemory() noexcept {
  Status status;
  status.code_ = Code::kError;
  status.fixedText_ = "Insufficient memory.";
  return status;
}
