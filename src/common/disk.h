#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/status.h"

// The file system as a run sees it: the map is read whole and replaced
// whole, and the log is a file appended to.
class Disk {
 public:
  virtual ~Disk() = default;

  // The whole file. Fails with "Error opening PATH: REASON", "File read
  // failure", "PATH is too large to be a map (N bytes)" or "Insufficient
  // memory.".
  virtual Status ReadFile(const std::string& path, std::vector<uint8_t>* bytes) = 0;

  // Makes bytes the new content of path without ever leaving it half
  // written: the new file is written beside the real target (a symbolic link
  // is followed and stays a link), flushed, and renamed over it, keeping the
  // target's permissions. A read-only target is refused like a rewrite in
  // place would be. Fails with "Error opening PATH: REASON" when the new file
  // cannot be made, "File read failure" when it cannot be written or
  // flushed, "Error replacing PATH: REASON" when the rename fails; the
  // target is then as it was.
  virtual Status ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) = 0;

  // The file opened for appending text, or null when it cannot be opened.
  // The caller closes it.
  virtual std::FILE* OpenForAppending(const std::string& path) = 0;
};

// The real file system, through POSIX.
class PosixDisk : public Disk {
 public:
  Status ReadFile(const std::string& path, std::vector<uint8_t>* bytes) override;
  Status ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) override;
  std::FILE* OpenForAppending(const std::string& path) override;
};
