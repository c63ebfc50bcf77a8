/*
 * Starts programs in child processes, captures what they write and gathers how they ended, beside
 * helpers for temporary folders, file bytes and the unprivileged user. A StartedProgram forks in
 * its constructor with output going to two files in a folder from MakeTempDir; Finish reaps the
 * child, then reads and deletes those files. RunProgram and RunLumo do both steps at once.
 * Temporary folders are noted in one process-wide list, whose destruction removes what is left of
 * them. Failures of fork, wait4, mkdtemp and of opening files are thrown in the calling process,
 * while a forked child can report only through its exit status.
 */
#include "program_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Temporary directories are removed when the test process ends, only by the
// process that made them: forked children (death tests) leave them alone.
struct TempDirectories {
  std::vector<std::pair<pid_t, std::string>> made;
  ~TempDirectories() {
    for (const auto& [owner, path] : made) {
      if (owner != getpid()) continue;
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};

// Built on first use, so a process that makes no temporary folder has no list to clear at its end.
TempDirectories& MadeTempDirectories() {
  static TempDirectories directories;
  return directories;
}

std::string ReadAndRemove(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  unlink(path.c_str());
  return bytes;
}

// The test process may hold back or ignore signals (a death test, a test of
// the handlers), and an exec would pass both on to the program.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(signalNumber, SIG_DFL);
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const ProgramSetup& setup)
    : captureDir_(MakeTempDir()) {
  std::string outPath = captureDir_ + "/stdout";
  std::string errPath = captureDir_ + "/stderr";

  // The child leaves by execv or _exit alone: a plain exit would run the test process's exit
  // handlers and flush its copied stream buffers a second time.
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    setsid();
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The capture files are already open here, so a relative TMPDIR still meant the parent's
    // folder; a relative program path, however, is looked up from the new directory.
    if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer it is given, hence the copy, which is never freed.
    for (const std::string& entry : setup.environment) putenv(strdup(entry.c_str()));
    ResetSignals();
    if (setup.inChild && !setup.inChild()) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed; the caller sees exit status 127.
    _exit(127);
  }
}

StartedProgram::~StartedProgram() {
  // Finish leaves -1 here once the child is reaped. Passing that to kill would signal every
  // process this one may signal.
  if (child_ <= 0) return;
  kill(child_, SIGKILL);
  while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

ProgramResult StartedProgram::Finish(double seconds) {
  ProgramResult result;
  int status = 0;
  rusage usage{};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Without a deadline this blocks; with one it polls about every 10 ms. After the kill below,
    // seconds is 0, so the next round blocks until the child is reaped.
    pid_t ended = wait4(child_, &status, seconds > 0 ? WNOHANG : 0, &usage);
    if (ended == child_) break;
    if (ended < 0 && errno != EINTR) throw std::runtime_error("wait4 failed");
    if (seconds > 0 && std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      kill(child_, SIGKILL);
      seconds = 0;  // now wait for it to go
    } else if (ended == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  child_ = -1;
  // An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakMemoryKilobytes = usage.ru_maxrss;
  result.standardOutput = ReadAndRemove(captureDir_ + "/stdout");
  result.standardError = ReadAndRemove(captureDir_ + "/stderr");
  // rmdir takes only an empty folder, so both captures must be gone first.
  rmdir(captureDir_.c_str());
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, const std::vector<std::string>& environment) {
  return StartedProgram(program, arguments, {workingDirectory, environment, nullptr}).Finish();
}

ProgramResult RunLumo(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                      const std::vector<std::string>& environment) {
  return RunProgram(LUMO_BINARY, arguments, workingDirectory, environment);
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumo-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  MadeTempDirectories().made.emplace_back(getpid(), buffer.data());
  return buffer.data();
}

bool BecomeUnprivilegedUser() {
  // The user id goes last: once it is given up, the process may no longer change its groups.
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedUser) == 0 && setuid(kUnprivilegedUser) == 0;
}

bool UnprivilegedUserCanReach(const std::string& path) {
  // Dropping root cannot be undone, so a child does it and answers by its exit status.
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    struct stat info;
    if (!BecomeUnprivilegedUser() || stat(path.c_str(), &info) != 0) _exit(1);
    int wanted = S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK;
    // A file with any execute bit must be runnable too: mode 0644 asks for reading alone, 0700 for
    // both.
    if (S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0) wanted |= X_OK;
    _exit(access(path.c_str(), wanted) == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string LumoForUnprivilegedUser(std::string* whyNot) {
  if (UnprivilegedUserCanReach(LUMO_BINARY)) return LUMO_BINARY;
  std::string dir = MakeTempDir();
  // mkdtemp makes the folder for its owner only.
  chmod(dir.c_str(), 0755);
  std::string copy = dir + "/lumo";
  WriteFileBytes(copy, ReadFileBytes(LUMO_BINARY));
  chmod(copy.c_str(), 0755);
  if (UnprivilegedUserCanReach(copy)) return copy;
  *whyNot = "the unprivileged user (uid " + std::to_string(kUnprivilegedUser) + ") can reach neither " +
            LUMO_BINARY + " nor a copy of it in " + dir +
            "; set TMPDIR to a folder that every user may enter";
  return "";
}

std::string SharedMapPath(const std::string& name) { return std::string(LUMO_SHARED_MAPS) + "/" + name; }

bool SharedMapExists(const std::string& name) { return access(SharedMapPath(name).c_str(), R_OK) == 0; }

std::string SharedMapMissingNote(const std::string& name) {
  std::string what = name.empty() ? "the folder of real maps" : "the real map " + name;
  return "needs " + what + ", not found at " + SharedMapPath(name) +
         " (configure with -DLUMO_SHARED_MAPS=DIR to use another folder)";
}

std::vector<std::string> DirectoryListing(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file puts bytes in a failed state, but its text is still the right "".
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CopyFileTo(const std::string& source, const std::string& directory, const std::string& name) {
  std::string target = directory + "/" + name;
  WriteFileBytes(target, ReadFileBytes(source));
  chmod(target.c_str(), 0644);
  return target;
}
