#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/status.h"

// The bytes of a file read whole. The memory is not cleared before the read
// fills it: a map can be megabytes.
class FileBytes {
 public:
  // size bytes whose values are not set; throws std::bad_alloc.
  void Allocate(size_t size) {
    bytes_.reset(new uint8_t[size]);
    size_ = size;
  }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// A piece of a file being written: bytes that outlive the write.
struct ByteSpan {
  const void* data;
  size_t size;
};

// The file system as a run sees it: the map is read whole and replaced
// whole, and the log is a file appended to.
class Disk {
 public:
  virtual ~Disk() = default;

  // The whole file, which must be a regular file of at most largestSize
  // bytes; anything else is refused before a byte of it is read, and opening
  // it never waits (a FIFO or a device). Fails with "Error opening PATH:
  // REASON" (REASON "Is a directory" or "Not a regular file" for what is no
  // file), "File read failure", "PATH is too large to be a map (N bytes; at
  // most M)" or "Insufficient memory."; is Interrupted when Ctrl+C cuts a
  // read short.
  virtual Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) = 0;

  // Makes the pieces, one after the other, the new content of path without
  // ever leaving it half written: the new file is written beside the real
  // target (a symbolic link is followed, however deep the folder, and stays
  // a link), flushed, and renamed over it, keeping the target's permissions.
  // A read-only target is refused like a rewrite in place would be. Fails
  // with "Error opening PATH: REASON" when the new file cannot be made (or a
  // link cannot be followed), "File read failure" when it cannot be written
  // or flushed, "Error replacing PATH: REASON" when the rename fails; the
  // target is then as it was. Interrupted when Ctrl+C cuts a write short.
  virtual Status ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces) = 0;

  // Fails as ReplaceFile would when its new file cannot be made beside path,
  // and leaves nothing behind: a save that is bound to fail is known before
  // the work whose result it would keep.
  virtual Status CheckReplaceable(const std::string& path) = 0;

  // Whether the two names lead to one file: the same name, a link between
  // them, two hard links, or a link that points at the other where no file
  // is yet.
  virtual bool NameTheSameFile(const std::string& first, const std::string& second) = 0;

  // The file opened for appending text, or null when it cannot be opened or
  // is no regular file (opening it never waits). The caller closes it.
  virtual std::FILE* OpenForAppending(const std::string& path) = 0;
};

// The real file system, through POSIX.
class PosixDisk : public Disk {
 public:
  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override;
  Status ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces) override;
  Status CheckReplaceable(const std::string& path) override;
  bool NameTheSameFile(const std::string& first, const std::string& second) override;
  std::FILE* OpenForAppending(const std::string& path) override;
};
