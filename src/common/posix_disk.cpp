#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/disk.h"
#include "common/signals.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A map reached through a symbolic link is rewritten at the link's target, so
// that the link stays a link. A path that does not exist yet names itself.
std::string ResolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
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

bool WriteAll(int descriptor, const void* data, size_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// The new version of a file while it is written beside it. Until committed
// it is closed and removed on every way out, and a termination signal
// removes it too.
class Replacement {
 public:
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!committed_ && !temporaryPath_.empty()) {
      SetHalfWrittenFile(nullptr);
      unlink(temporaryPath_.c_str());
    }
  }

  Status Open(const std::string& path) {
    shownPath_ = path;
    targetPath_ = ResolveTarget(path);
    std::string pattern = targetPath_ + ".saving-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    // Replacing the file needs only a writable folder, but a map its owner
    // has made read-only must stay as unwritable as rewriting it in place
    // would be.
    if (faccessat(AT_FDCWD, targetPath_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      return Status::Error("Error opening %s: %s", path.c_str(), std::strerror(errno));
    }
    descriptor_ = mkstemp(name.data());
    if (descriptor_ < 0) return Status::Error("Error opening %s: %s", path.c_str(), std::strerror(errno));
    temporaryPath_ = name.data();
    SetHalfWrittenFile(temporaryPath_.c_str());
    CopyOwnershipAndMode(descriptor_, targetPath_);
    return Status();
  }

  Status Write(const ByteSpan& piece) {
    if (!WriteAll(descriptor_, piece.data, piece.size)) return Status::Error("File read failure");
    return Status();
  }

  // Flushes the data to the disk and renames the new file over the target.
  Status Commit() {
    bool flushed = fsync(descriptor_) == 0;
    bool closed = close(descriptor_) == 0;
    descriptor_ = -1;
    if (!flushed || !closed) return Status::Error("File read failure");
    if (rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
      return Status::Error("Error replacing %s: %s", shownPath_.c_str(), std::strerror(errno));
    }
    committed_ = true;
    SetHalfWrittenFile(nullptr);
    SyncDirectory(DirectoryOf(targetPath_));
    return Status();
  }

 private:
  std::string shownPath_;   // as the caller gave it, for messages
  std::string targetPath_;  // where the file really lives
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool committed_ = false;
};

}  // namespace

Status PosixDisk::ReadFile(const std::string& path, FileBytes* bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Status::Error("Error opening %s: %s", path.c_str(), std::strerror(errno));

  long start = std::ftell(file.get());
  if (start < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) return Status::Error("File read failure");
  long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), start, SEEK_SET) != 0) return Status::Error("File read failure");
  // Lengths are 32-bit throughout the format; a larger file cannot be a map.
  if (size > INT32_MAX - 1) return Status::Error("%s is too large to be a map (%ld bytes)", path.c_str(), size);

  try {
    bytes->Allocate(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return Status::Error("Insufficient memory.");
  }
  if (std::fread(bytes->data(), 1, bytes->size(), file.get()) < bytes->size()) {
    return Status::Error("File read failure");
  }
  return Status();
}

Status PosixDisk::ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces) {
  Replacement replacement;
  if (Status s = replacement.Open(path); !s.ok()) return s;
  for (const ByteSpan& piece : pieces) {
    if (Status s = replacement.Write(piece); !s.ok()) return s;
  }
  return replacement.Commit();
}

std::FILE* PosixDisk::OpenForAppending(const std::string& path) { return std::fopen(path.c_str(), "a"); }
