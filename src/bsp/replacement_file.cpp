#include "bsp/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/fatal_error.h"

namespace {

// A map reached through a symbolic link is rewritten at the link's target, so
// that the link stays a link. A path that does not exist yet names itself.
std::string ResolveTarget(const char* path) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved)) return resolved;
  return path;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void CopyOwnershipAndMode(int descriptor, const std::string& target) {
  struct stat original;
  if (stat(target.c_str(), &original) == 0) {
    // Owner and group can only be given away by root; elsewhere the new file
    // keeps the runner's, as any rewrite by that user would.
    if (geteuid() == 0 && fchown(descriptor, original.st_uid, original.st_gid) != 0) {
      // Best effort: the permission bits below still apply.
    }
    fchmod(descriptor, original.st_mode & 07777);
    return;
  }
  // A new file gets the mode that creating it directly would have given.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
}

// Makes the rename itself survive a crash; failing to is no reason to fail a
// save that is already complete.
void SyncDirectory(const std::string& directory) {
  int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  if (stream) std::fclose(stream);
  if (!committed && !temporaryPath.empty()) {
    if (fatalErrorRemovesFile == temporaryPath.c_str()) fatalErrorRemovesFile = nullptr;
    unlink(temporaryPath.c_str());
  }
}

void OpenReplacement(ReplacementFile& replacement, const char* path) {
  replacement.shownPath = path;
  replacement.targetPath = ResolveTarget(path);
  std::string pattern = replacement.targetPath + ".saving-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');

  // Replacing the file needs only a writable folder, but a map its owner has
  // made read-only must stay as unwritable as rewriting it in place would be.
  if (faccessat(AT_FDCWD, replacement.targetPath.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    FatalError("Error opening %s: %s", path, std::strerror(errno));
  }
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) FatalError("Error opening %s: %s", path, std::strerror(errno));
  replacement.temporaryPath = name.data();
  fatalErrorRemovesFile = replacement.temporaryPath.c_str();

  CopyOwnershipAndMode(descriptor, replacement.targetPath);
  replacement.stream = fdopen(descriptor, "wb");
  if (!replacement.stream) {
    int error = errno;
    close(descriptor);
    FatalError("Error opening %s: %s", path, std::strerror(error));
  }
}

void CommitReplacement(ReplacementFile& replacement) {
  FILE* stream = replacement.stream;
  replacement.stream = nullptr;
  bool flushed = std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
  bool closed = std::fclose(stream) == 0;
  if (!flushed || !closed) FatalError("File read failure");

  if (rename(replacement.temporaryPath.c_str(), replacement.targetPath.c_str()) != 0) {
    FatalError("Error replacing %s: %s", replacement.shownPath.c_str(), std::strerror(errno));
  }
  replacement.committed = true;
  fatalErrorRemovesFile = nullptr;
  SyncDirectory(DirectoryOf(replacement.targetPath));
}
