#include "program_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

TempDirectories& MadeTempDirectories() {
  static TempDirectories directories;
  return directories;
}

std::string ReadAndRemove(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  unlink(path.c_str());
  return bytes;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, const std::vector<std::string>& environment) {
  std::string captureDir = MakeTempDir();
  std::string outPath = captureDir + "/stdout";
  std::string errPath = captureDir + "/stderr";

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  ProgramResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standardOutput = ReadAndRemove(outPath);
  result.standardError = ReadAndRemove(errPath);
  rmdir(captureDir.c_str());
  return result;
}

ProgramResult RunLumo(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                      const std::vector<std::string>& environment) {
  return RunProgram(LUMO_BINARY, arguments, workingDirectory, environment);
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumo-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  MadeTempDirectories().made.emplace_back(getpid(), buffer.data());
  return buffer.data();
}

std::string SharedMapPath(const std::string& name) { return std::string(LUMO_SHARED_MAPS) + "/" + name; }

bool SharedMapExists(const std::string& name) { return access(SharedMapPath(name).c_str(), R_OK) == 0; }

std::vector<std::string> DirectoryListing(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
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
