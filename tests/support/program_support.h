#pragma once

#include <string>
#include <utility>
#include <vector>

// Helpers for whole-program tests of the built binaries.

struct ProgramResult {
  int exitStatus;  // the 8-bit exit status, or 128 + signal number
  std::string standardOutput;
  std::string standardError;
};

// Runs program with arguments in its own session (so it has no controlling
// terminal), with standard input from /dev/null. Each extra environment entry
// "NAME=value" is set in the child. workingDirectory may be empty.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory = "",
                         const std::vector<std::string>& environment = {});

// Runs the built lumo binary.
ProgramResult RunLumo(const std::vector<std::string>& arguments, const std::string& workingDirectory = "",
                      const std::vector<std::string>& environment = {});

// A new empty directory under the system's temporary directory.
std::string MakeTempDir();

// The path of a real map in the shared maps folder.
std::string SharedMapPath(const std::string& name);
bool SharedMapExists(const std::string& name);

// The names in directory, "." and ".." left out, sorted.
std::vector<std::string> DirectoryListing(const std::string& directory);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Copies source into directory under name and returns the new path.
std::string CopyFileTo(const std::string& source, const std::string& directory, const std::string& name);
