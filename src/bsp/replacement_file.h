#pragma once

#include <cstdio>
#include <string>

// A new version of a file, written beside it and put in its place only when
// complete, so that a failure at any point leaves the old file as it was.
// While it exists, the temporary file is what FatalError removes.
struct ReplacementFile {
  std::string shownPath;  // the path as the caller gave it, for messages
  std::string targetPath;  // where the file really lives (symbolic links resolved)
  std::string temporaryPath;
  FILE* stream = nullptr;
  bool committed = false;

  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Closes and removes a replacement that was never committed.
  ~ReplacementFile();
};

// Creates the temporary file beside the real target of path, with the
// target's permission bits (and owner and group, when running as root).
// Ends the run with "Error opening %s: %s" naming path when it cannot.
void OpenReplacement(ReplacementFile& replacement, const char* path);

// Flushes the data to the disk and renames the temporary file over the
// target. A failed flush ends the run with "File read failure".
void CommitReplacement(ReplacementFile& replacement);
