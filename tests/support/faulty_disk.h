#pragma once

// A disk whose replacements fail where a test says, as the real disk reports
// such failures: a write that fails (a full disk), a flush that fails, a
// rename that fails. What fails is not handed on, and the replacement is
// then dropped as the save drops it, so the disk below shows what a failed
// save leaves behind.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "common/disk_wrapper.h"

class FaultyDisk : public DiskWrapper {
 public:
  using DiskWrapper::DiskWrapper;

  // The writes of every replacement are counted together from 1; 0 fails none.
  void FailWrite(int32_t number) { failingWrite_ = number; }
  void FailFlush(bool fail) { failFlush_ = fail; }
  void FailRename(bool fail) { failRename_ = fail; }
  // The writes asked for so far, the failing one included.
  int32_t writes() const { return writes_; }

  Status NewReplacement(const std::string& path, std::unique_ptr<ReplacementFile>* file) override {
    std::unique_ptr<ReplacementFile> real;
    if (Status s = DiskWrapper::NewReplacement(path, &real); !s.ok()) return s;
    *file = std::make_unique<Replacement>(*this, path, std::move(real));
    return Status();
  }

 private:
  class Replacement : public ReplacementFile {
   public:
    Replacement(FaultyDisk& disk, std::string path, std::unique_ptr<ReplacementFile> real)
        : disk_(disk), path_(std::move(path)), real_(std::move(real)) {}
    Status Write(const ByteSpan& piece) override {
      if (++disk_.writes_ == disk_.failingWrite_) return Status::Error("File read failure");
      return real_->Write(piece);
    }
    Status Commit() override {
      if (disk_.failFlush_) return Status::Error("File read failure");
      if (disk_.failRename_) return Status::Error("Error replacing %s: %s", path_.c_str(), std::strerror(EIO));
      return real_->Commit();
    }

   private:
    FaultyDisk& disk_;
    std::string path_;
    std::unique_ptr<ReplacementFile> real_;
  };

  int32_t failingWrite_ = 0;
  bool failFlush_ = false;
  bool failRename_ = false;
  int32_t writes_ = 0;
};
