#pragma once

#include <string>
#include <utility>

// The outcome of a stage. A failed stage carries the message the run ends
// with; an interrupted one says that Ctrl+C (or the quit signal) arrived and
// was seen at a safe point. Only the driver turns either into the run's end:
// the log's error block, the lines on standard output and the exit status.
class [[nodiscard]] Status {
 public:
  Status() = default;

  // printf-style; the message is cut at 1023 characters.
  static Status Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Status Interrupted();
  // The error "Insufficient memory.", made without allocating: for the paths
  // where memory has run out, on which a message built in memory would throw
  // again.
  static Status OutOfMemory() noexcept;

  bool ok() const { return code_ == Code::kOk; }
  bool interrupted() const { return code_ == Code::kInterrupted; }
  // Empty unless the status is an error. text() needs no memory; message()
  // is a copy.
  const char* text() const { return fixedText_ ? fixedText_ : message_.c_str(); }
  std::string message() const { return text(); }

 private:
  enum class Code { kOk, kError, kInterrupted };
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::kOk;
  const char* fixedText_ = nullptr;  // a message that lives as long as the program
  std::string message_;
};
