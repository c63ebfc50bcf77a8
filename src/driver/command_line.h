#pragma once

#include <span>

#include "driver/run_settings.h"

// The exit status of a usage error: -1 to the system.
constexpr int kUsageStatus = 255;

// The environment variables a run reads.
constexpr char kThreadsVariable[] = "LUMO_THREADS";
constexpr char kPauseVariable[] = "LUMO_PAUSE";

// One option of the command line, as the reader matches it and the help
// text describes it.
struct CommandLineOption {
  const char* name;   // exact, case included
  const char* value;  // the name of the value that follows it, or null
  const char* help;
  // Sets the option in settings; value is null when the option is the last
  // argument. False when the value is refused, which the option has said on
  // standard error.
  bool (*apply)(RunSettings& settings, const char* value);
};

// Every option the reader knows, in the order the help text lists them.
std::span<const CommandLineOption> CommandLineOptions();

enum class CommandLineOutcome {
  kRun,         // light the file named by the last argument
  kHelp,        // "--help" or "-h" alone: the help text is on standard output
  kUsageError,  // the usage text, or what was wrong, is on standard error
};

struct CommandLine {
  RunSettings settings;
  int fileIndex = 0;  // of the file name, the last argument
};

// Reads the options into line->settings. An unknown option is reported on
// standard error and skipped, unless it is so close to a real one (another
// case, a second dash, a letter added, dropped or changed) that the user
// surely meant that one: then the run is refused and the option named. A
// value an option refuses, an option after the file name, "-scale" without
// "-modern", and arguments that do not end in exactly one file name refuse
// the run too, with the usage text where the line's shape is wrong.
// "--help" or "-h" as the only argument prints the usage text and then every
// option and environment variable with what it does, on standard output.
CommandLineOutcome ReadCommandLine(int argumentCount, char** arguments, CommandLine* line);
