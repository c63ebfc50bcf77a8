#pragma once

// Reads the options into the run settings and returns the index of the file
// name, the last argument. When the arguments do not end in exactly one file
// name, writes the usage text to standard error and exits with status 255.
int ReadCommandLine(int argumentCount, char** arguments);
