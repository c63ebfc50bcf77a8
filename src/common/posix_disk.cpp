#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"
#include "common/link_target.h"
#include "common/signals.h"

namespace {

class DescriptorCloser {
 public:
  explicit DescriptorCloser(int descriptor) : descriptor_(descriptor) {}
  ~DescriptorCloser() { close(descriptor_); }
  DescriptorCloser(const DescriptorCloser&) = delete;
  DescriptorCloser& operator=(const DescriptorCloser&) = delete;

 private:
  int descriptor_;
};

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameInDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

// A call cut short by a signal is carried on, unless the signal was Ctrl+C:
// then the run is to end, not to wait on.
bool CutShortByInterrupt(const InterruptCheck& interrupt) { return errno == EINTR && interrupt.Pending(); }

Status ReadAll(int descriptor, uint8_t* bytes, size_t count, const InterruptCheck& interrupt) {
  while (count > 0) {
    ssize_t got = read(descriptor, bytes, count);
    if (got < 0 && CutShortByInterrupt(interrupt)) return Status::Interrupted();
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Status::Error("File read failure");
    bytes += got;
    count -= static_cast<size_t>(got);
  }
  return Status();
}

Status WriteAll(int descriptor, const void* data, size_t count, const InterruptCheck& interrupt) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && CutShortByInterrupt(interrupt)) return Status::Interrupted();
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Status::Error("File read failure");
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return Status();
}

// The new version of a file while it is written beside it. Until committed
// it is closed and removed on every way out, and a termination signal
// removes it too.
class Replacement : public ReplacementFile {
 public:
  explicit Replacement(const InterruptCheck& interrupt) : interrupt_(interrupt) {}
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() override {
    if (descriptor_ >= 0) close(descriptor_);
    if (!committed_ && !temporaryPath_.empty()) {
      TerminationSignalsHeld held;  // the file goes before the handler forgets it
      unlink(temporaryPath_.c_str());
      SetHalfWrittenFile(nullptr);
    }
  }

  Status Open(const std::string& path) {
    shownPath_ = path;
    // A link that could not be followed must not be replaced by a file.
    if (Status s = FollowSymbolicLinks(path, &targetPath_); !s.ok()) return s;
    std::string pattern = targetPath_ + ".saving-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    // Replacing the file needs only a writable folder, but a map its owner
    // has made read-only must stay as unwritable as rewriting it in place
    // would be.
    if (faccessat(AT_FDCWD, targetPath_.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      return OpenError(path, errno);
    }
    {
      // A termination between creating the file and recording it would leave
      // it behind.
      TerminationSignalsHeld held;
      descriptor_ = mkstemp(name.data());
      if (descriptor_ < 0) return OpenError(path, errno);
      temporaryPath_ = name.data();
      SetHalfWrittenFile(temporaryPath_.c_str());
    }
    CopyOwnershipAndMode(descriptor_, targetPath_);
    return Status();
  }

  Status Write(const ByteSpan& piece) override { return WriteAll(descriptor_, piece.data, piece.size, interrupt_); }

  // Flushes the data to the disk and renames the new file over the target.
  Status Commit() override {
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
  const InterruptCheck& interrupt_;
  std::string shownPath_;   // as the caller gave it, for messages
  std::string targetPath_;  // where the file really lives
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// The log: stdio's buffer, flushed where the caller says.
class StdioAppendableFile : public AppendableFile {
 public:
  explicit StdioAppendableFile(std::FILE* file) : file_(file) {}
  ~StdioAppendableFile() override { std::fclose(file_); }
  StdioAppendableFile(const StdioAppendableFile&) = delete;
  StdioAppendableFile& operator=(const StdioAppendableFile&) = delete;

  void Append(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), file_); }
  void Flush() override { std::fflush(file_); }

 private:
  std::FILE* file_;
};

}  // namespace

PosixDisk::PosixDisk() : PosixDisk(ProcessInterrupt()) {}

// Opened without waiting: a FIFO would hold the open until some writer came,
// a device until its line was ready. Neither is a map; for a regular file the
// flag changes nothing.
Status PosixDisk::ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) {
  int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return OpenError(path, errno);
  DescriptorCloser closer(descriptor);

  struct stat info;
  if (fstat(descriptor, &info) != 0) return Status::Error("File read failure");
  if (S_ISDIR(info.st_mode)) return OpenError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return Status::Error("Error opening %s: Not a regular file", path.c_str());
  // Refused from the size alone: a sparse file of gigabytes costs nothing on
  // the disk, but reading it would cost that much memory.
  if (info.st_size > largestSize) {
    return Status::Error("%s is too large to be a map (%lld bytes; at most %lld)", path.c_str(),
                         static_cast<long long>(info.st_size), static_cast<long long>(largestSize));
  }

  try {
    bytes->Allocate(static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory();
  }
  return ReadAll(descriptor, bytes->data(), bytes->size(), interrupt_);
}

Status PosixDisk::NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) {
  auto replacement = std::make_unique<Replacement>(interrupt_);
  if (Status s = replacement->Open(path); !s.ok()) return s;
  *file = std::move(replacement);
  return Status();
}

bool PosixDisk::NameTheSameFile(const std::string& first, const std::string& second) {
  if (first == second) return true;
  struct stat firstInfo, secondInfo;
  if (stat(first.c_str(), &firstInfo) == 0 && stat(second.c_str(), &secondInfo) == 0) {
    return SameFile(firstInfo, secondInfo);
  }
  // Where a name leads to no file yet, both are one only if their links end
  // at the same name in the same folder.
  std::string firstTarget, secondTarget;
  if (!FollowSymbolicLinks(first, &firstTarget).ok() || !FollowSymbolicLinks(second, &secondTarget).ok()) {
    return false;
  }
  if (NameInDirectory(firstTarget) != NameInDirectory(secondTarget)) return false;
  struct stat firstFolder, secondFolder;
  return stat(DirectoryOf(firstTarget).c_str(), &firstFolder) == 0 &&
         stat(DirectoryOf(secondTarget).c_str(), &secondFolder) == 0 && SameFile(firstFolder, secondFolder);
}

namespace {

// Opened without waiting, like the map: a FIFO with no reader would
// otherwise hold the run before it began.
// Like fdopen's own memory, the object's is no reason to fail the run: the
// run goes on without a log.
std::unique_ptr<AppendableFile> OpenedForAppending(const std::string& path, int creation) {
  int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | creation | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* file = fdopen(descriptor, "a");
  if (!file) {
    close(descriptor);
    return nullptr;
  }
  std::unique_ptr<AppendableFile> log(new (std::nothrow) StdioAppendableFile(file));
  if (!log) std::fclose(file);
  return log;
}

bool RefusedByPermissions(int error) { return error == EACCES || error == EPERM; }

}  // namespace

std::unique_ptr<AppendableFile> PosixDisk::OpenForAppending(const std::string& path) {
  return OpenedForAppending(path, O_CREAT);
}

std::unique_ptr<AppendableFile> PosixDisk::OpenExistingForAppending(const std::string& path) {
  return OpenedForAppending(path, 0);
}

bool PosixDisk::IsReadableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

// The checks of Replacement::Open, in its order: the target's own write
// permission, then its folder's.
ReplaceRefusal PosixDisk::ReplaceRefusalOf(const std::string& path) {
  std::string target;
  if (!FollowSymbolicLinks(path, &target).ok()) return ReplaceRefusal::kNone;
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && RefusedByPermissions(errno)) {
    return ReplaceRefusal::kReadOnlyFile;
  }
  if (faccessat(AT_FDCWD, DirectoryOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0 && RefusedByPermissions(errno)) {
    return ReplaceRefusal::kClosedFolder;
  }
  return ReplaceRefusal::kNone;
}
