#include "common/disk.h"

Status Disk::ReplaceFile(const std::string& path, const std::vector<ByteSpan>& pieces) {
  std::unique_ptr<ReplacementFile> file;
  if (Status s = NewReplacement(path, &file); !s.ok()) return s;
  for (const ByteSpan& piece : pieces) {
    if (Status s = file->Write(piece); !s.ok()) return s;
  }
  return file->Commit();
}

// The very file the save would begin with, removed again as a failed save
// removes it.
Status Disk::CheckReplaceable(const std::string& path) {
  std::unique_ptr<ReplacementFile> trial;
  return NewReplacement(path, &trial);
}
