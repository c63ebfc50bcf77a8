#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/interrupt_check.h"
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

// A file that text is added to at its end: the log. What is appended may
// wait in a buffer until Flush; closing the file (destroying it) flushes
// too. A write that fails is dropped: a log that cannot be written is no
// reason to fail the run that writes it.
class AppendableFile {
 public:
  virtual ~AppendableFile() = default;
  virtual void Append(std::string_view text) = 0;
  virtual void Flush() = 0;
};

// The new content of a file while it is written beside it. Until committed
// it is no part of the file system as a run sees it: dropped before Commit,
// it is removed and the file it would have replaced stays as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  // Fails with "File read failure"; Interrupted when Ctrl+C cuts it short.
  virtual Status Write(const ByteSpan& piece) = 0;
  // Flushes what was written to the disk and puts it in the file's place.
  // Fails with "File read failure" when the flush fails, "Error replacing
  // PATH: REASON" when the new file cannot take the old one's place. Called
  // at most once.
  virtual Status Commit() = 0;
};

// Why a file's permissions keep it from being replaced: the file itself is
// read-only, or its folder takes no new file (the new content is written
// beside the file before it takes its place).
enum class ReplaceRefusal { kNone, kReadOnlyFile, kClosedFolder };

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

  // The new file that will replace path, made beside the real target (a
  // symbolic link is followed, however deep the folder, and stays a link)
  // with the target's permissions. A read-only target is refused like a
  // rewrite in place would be. Fails with "Error opening PATH: REASON" when
  // the new file cannot be made (or a link cannot be followed).
  virtual Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) = 0;

  // Whether the two names lead to one file: the same name, a link between
  // them, two hard links, or a link that points at the other where no file
  // is yet.
  virtual bool NameTheSameFile(const std::string& first, const std::string& second) = 0;

  // The file opened for appending text, or null when it cannot be opened or
  // is no regular file (opening it never waits).
  virtual std::unique_ptr<AppendableFile> OpenForAppending(const std::string& path) = 0;
  // The same for a file that exists already: null where there is none, and
  // none is made.
  virtual std::unique_ptr<AppendableFile> OpenExistingForAppending(const std::string& path) = 0;

  // Whether path (a link followed) is a regular file that may be opened for
  // reading: what ReadFile needs before it reads a byte.
  virtual bool IsReadableFile(const std::string& path) = 0;

  // What, of the permissions, keeps path from being replaced; kNone when
  // nothing does or the reason is another.
  virtual ReplaceRefusal ReplaceRefusalOf(const std::string& path) = 0;

  // Makes the pieces, one after the other, the new content of path without
  // ever leaving it half written: a replacement is written, flushed and put
  // in its place. Fails as NewReplacement, Write and Commit fail; the target
  // is then as it was.
  Status ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces);

  // Fails as ReplaceFile would when its new file cannot be made beside path,
  // and leaves nothing behind: a save that is bound to fail is known before
  // the work whose result it would keep.
  Status CheckReplaceable(const std::string& path);
};

// The real file system, through POSIX. A call that a signal cuts short is
// carried on, unless interrupt is pending: then the read or write is
// Interrupted.
class PosixDisk : public Disk {
 public:
  // With the process's interrupt flag.
  PosixDisk();
  explicit PosixDisk(const InterruptCheck& interrupt) : interrupt_(interrupt) {}

  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override;
  Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) override;
  bool NameTheSameFile(const std::string& first, const std::string& second) override;
  std::unique_ptr<AppendableFile> OpenForAppending(const std::string& path) override;
  std::unique_ptr<AppendableFile> OpenExistingForAppending(const std::string& path) override;
  bool IsReadableFile(const std::string& path) override;
  ReplaceRefusal ReplaceRefusalOf(const std::string& path) override;

 private:
  const InterruptCheck& interrupt_;
};
