#pragma once

#include <memory>
#include <string>

#include "common/disk.h"

// A disk that hands every call on to another: what a disk that changes a few
// calls (a fault, a signal at a chosen moment) builds on, overriding only
// those.
class DiskWrapper : public Disk {
 public:
  explicit DiskWrapper(Disk& target) : target_(target) {}

  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override {
    return target_.ReadFile(path, largestSize, bytes);
  }
  Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) override {
    return target_.NewReplacement(path, file);
  }
  bool NameTheSameFile(const std::string& first, const std::string& second) override {
    return target_.NameTheSameFile(first, second);
  }
  std::unique_ptr<AppendableFile> OpenForAppending(const std::string& path) override {
    return target_.OpenForAppending(path);
  }
  std::unique_ptr<AppendableFile> OpenExistingForAppending(const std::string& path) override {
    return target_.OpenExistingForAppending(path);
  }
  bool IsReadableFile(const std::string& path) override { return target_.IsReadableFile(path); }
  ReplaceRefusal ReplaceRefusalOf(const std::string& path) override { return target_.ReplaceRefusalOf(path); }

 private:
  Disk& target_;
};
