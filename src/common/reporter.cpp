/*
 * Formats printf-style arguments into one line of text and passes it to the virtual Line, whose
 * status goes back to the caller unchanged.
 */
#include "common/reporter.h"

#include <cstdarg>
#include <cstdio>

namespace {

Status FormatLine(Reporter& reporter, Reporter::LineKind kind, const char* format, va_list arguments) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  // The text lives on this stack frame, so an implementation of Line that keeps it must copy it.
  return reporter.Line(kind, text);
}

}  // namespace

Status Reporter::PrintMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Status status = FormatLine(*this, LineKind::kMessage, format, arguments);
  va_end(arguments);
  return status;
}

Status Reporter::PrintWarning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Status status = FormatLine(*this, LineKind::kWarning, format, arguments);
  va_end(arguments);
  return status;
}

Status Reporter::PrintNote(const char* format, ...) {
  // Counted before the line is shown, so a note whose Line returns an error still counts.
  ++noteCount_;
  va_list arguments;
  va_start(arguments, format);
  Status status = FormatLine(*this, LineKind::kNote, format, arguments);
  va_end(arguments);
  return status;
}

Status Reporter::PrintWarningDetail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Status status = FormatLine(*this, LineKind::kWarningDetail, format, arguments);
  va_end(arguments);
  return status;
}
