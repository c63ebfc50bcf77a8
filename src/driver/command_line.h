#pragma once

#include "driver/run_settings.h"

// The exit status of a usage error: -1 to the system.
constexpr int kUsageStatus = 255;

// Reads the options into settings and sets *fileIndex to the file name, the
// last argument. An unknown option is reported on standard error and
// skipped. False, after the usage text on standard error, when the
// arguments do not end in exactly one file name.
bool ReadCommandLine(int argumentCount, char** arguments, RunSettings* settings, int* fileIndex);
