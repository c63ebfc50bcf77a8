#pragma once

// A file system in memory: every file a regular file, held as its bytes by
// its name. A name is one file only with itself (there are no links), and
// a replacement or a log is seen by the other calls as the real disk shows
// it: a replacement once committed, a log's text once flushed.

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/disk.h"

// Text appended to a string, which holds it once flushed (or closed).
class StringLog : public AppendableFile {
 public:
  explicit StringLog(std::string& text) : text_(text) {}
  ~StringLog() override { Flush(); }
  StringLog(const StringLog&) = delete;
  StringLog& operator=(const StringLog&) = delete;

  void Append(std::string_view text) override { pending_.append(text); }
  void Flush() override {
    text_ += pending_;
    pending_.clear();
  }

 private:
  std::string& text_;
  std::string pending_;
};

class MemoryDisk : public Disk {
 public:
  void SetFile(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
  bool HasFile(const std::string& path) const { return files_.count(path) > 0; }
  // The file's bytes; "" for a name that holds none.
  std::string FileText(const std::string& path) const {
    auto found = files_.find(path);
    return found == files_.end() ? std::string() : found->second;
  }
  // Every file's name, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_) names.push_back(name);
    return names;
  }

  Status ReadFile(const std::string& path, int64_t largestSize, FileBytes* bytes) override {
    auto found = files_.find(path);
    if (found == files_.end()) return Status::Error("Error opening %s: No such file or directory", path.c_str());
    const std::string& text = found->second;
    if (static_cast<int64_t>(text.size()) > largestSize) {
      return Status::Error("%s is too large to be a map (%lld bytes; at most %lld)", path.c_str(),
                           static_cast<long long>(text.size()), static_cast<long long>(largestSize));
    }
    try {
      bytes->Allocate(text.size());
    } catch (const std::bad_alloc&) {
      return Status::OutOfMemory();
    }
    if (!text.empty()) std::memcpy(bytes->data(), text.data(), text.size());
    return Status();
  }

  Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) override {
    *file = std::make_unique<Replacement>(*this, path);
    return Status();
  }

  bool NameTheSameFile(const std::string& first, const std::string& second) override { return first == second; }

  // A map's node never moves, so the log may append to the file's text itself.
  std::unique_ptr<AppendableFile> OpenForAppending(const std::string& path) override {
    return std::make_unique<StringLog>(files_[path]);
  }
  std::unique_ptr<AppendableFile> OpenExistingForAppending(const std::string& path) override {
    return HasFile(path) ? OpenForAppending(path) : nullptr;
  }
  bool IsReadableFile(const std::string& path) override { return HasFile(path); }
  // Memory has no permissions.
  ReplaceRefusal ReplaceRefusalOf(const std::string&) override { return ReplaceRefusal::kNone; }

 private:
  class Replacement : public ReplacementFile {
   public:
    Replacement(MemoryDisk& disk, std::string path) : disk_(disk), path_(std::move(path)) {}
    Status Write(const ByteSpan& piece) override {
      bytes_.append(static_cast<const char*>(piece.data), piece.size);
      return Status();
    }
    Status Commit() override {
      disk_.files_[path_] = std::move(bytes_);
      return Status();
    }

   private:
    MemoryDisk& disk_;
    std::string path_;
    std::string bytes_;
  };

  std::map<std::string, std::string> files_;
};
