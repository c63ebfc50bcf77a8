#pragma once

#include <sys/types.h>

#include <functional>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// Helpers for whole-program tests of the built binaries.

// Whether this build runs under AddressSanitizer or ThreadSanitizer, which
// make it slower and reserve far more address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct ProgramResult {
  int exitStatus;  // the 8-bit exit status, or 128 + signal number
  std::string standardOutput;
  std::string standardError;
  bool timedOut = false;         // still running at its deadline, and killed
  long peakMemoryKilobytes = 0;  // the program's own largest resident size
};

// How a program is started, besides its arguments.
struct ProgramSetup {
  std::string workingDirectory;          // may be empty
  std::vector<std::string> environment;  // extra "NAME=value" entries
  // Runs in the child last, just before the program starts: a file-size
  // limit, another user, a working directory too deep to be named. When it
  // returns false the child ends with status 126.
  std::function<bool()> inChild;
};

// A program started in the background as RunProgram starts it.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramSetup& setup = {});
  ~StartedProgram();  // kills the program if it still runs
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return child_; }

  // Waits for the end, at most seconds when seconds is positive; a program
  // still running then is killed and its result marked timedOut.
  ProgramResult Finish(double seconds = 0);

 private:
  std::string captureDir_;
  pid_t child_ = -1;
};

// Runs program with arguments in its own session (so it has no controlling
// terminal), with standard input from /dev/null, every signal unblocked and
// at its default action. Each extra environment entry "NAME=value" is set in
// the child. workingDirectory may be empty.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory = "",
                         const std::vector<std::string>& environment = {});

// Runs the built lumo binary.
ProgramResult RunLumo(const std::vector<std::string>& arguments, const std::string& workingDirectory = "",
                      const std::vector<std::string>& environment = {});

// A new empty directory under the system's temporary directory.
std::string MakeTempDir();

// The unprivileged user that tests which need one run as (uid and gid
// 65534, no other groups), for root, who passes every permission check.
constexpr uid_t kUnprivilegedUser = 65534;
// Becomes that user; for ProgramSetup::inChild, or a forked child.
bool BecomeUnprivilegedUser();
// Whether that user can reach path: search every folder on the way, and read
// it (and, for a program, run it).
bool UnprivilegedUserCanReach(const std::string& path);

// The built lumo as the unprivileged user may run it. A clone may lie in a
// folder that only its owner can enter (/root, a private home), where that
// user could not start the build's own binary: then a copy of it, in a new
// folder under the temporary directory that every user may enter. Empty,
// with the reason in *whyNot, when that user can reach neither (a private
// temporary directory); the test then skips with that reason.
std::string LumoForUnprivilegedUser(std::string* whyNot);

// The path of a real map in the shared maps folder. That folder lies beside
// the clone, not in it (LUMO_SHARED_MAPS names it), so a clone may lack it.
std::string SharedMapPath(const std::string& name);
bool SharedMapExists(const std::string& name);
std::string SharedMapMissingNote(const std::string& name);

// Skips the current test, with the same note everywhere, when a real map it
// needs is missing (name "": when the folder is). Only in a test body or
// SetUp: in a helper it would return from the helper alone and let the test
// carry on without the map.
#define SKIP_WITHOUT_SHARED_MAP(name) \
  if (SharedMapExists(name)) {        \
  } else                              \
    GTEST_SKIP() << SharedMapMissingNote(name)

// The names in directory, "." and ".." left out, sorted.
std::vector<std::string> DirectoryListing(const std::string& directory);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Copies source into directory under name and returns the new path.
std::string CopyFileTo(const std::string& source, const std::string& directory, const std::string& name);

// What a run writes around its work: the log's rule and the banner that
// opens every run's part of the log, the three lines of a failure on
// standard output and the error block that ends the log.
inline const std::string kRule = "-------------------------------------------\n";
inline const std::string kBanner = "\n" + kRule + "*** BEGIN LUMO ***\n\n";
inline std::string ErrorLines(const std::string& message) {
  return "*** Error ***\nAborting Marl compile.\n" + message + "\n";
}
inline std::string ErrorBlock(const std::string& message) {
  return "\n*** Error ***\n" + message + "\n" + kRule + "\n";
}
inline bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Everything written to a stream so far (a tmpfile standing in for a log or
// for standard output); the stream is left at its end for further writes.
inline std::string StreamText(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fseek(stream, 0, SEEK_END);
  return text;
}

// The text with every clock reading (hh:mm:ss) masked, for comparing runs
// that took different times.
inline std::string WithoutClockTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"), "hh:mm:ss");
}
