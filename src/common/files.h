#pragma once

#include <cstdint>
#include <cstdio>

// Opens path for writing in binary mode, creating or truncating it.
// Ends the run with "Error opening %s: %s" when that fails.
FILE* OpenOutputFile(const char* path);

// Writes exactly count bytes or ends the run with "File read failure".
void WriteBlock(FILE* file, const void* source, int32_t count);

// Reads the whole file into a new heap buffer with one extra zero byte at the
// end; the caller frees it with free(). Returns the length without that byte.
int32_t ReadWholeFile(const char* path, void** buffer);
