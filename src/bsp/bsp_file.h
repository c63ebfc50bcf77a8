#pragma once

#include <cstdint>

// Reads a BSP file of version 29 into bspData. Every damaged file ends the run
// through FatalError before anything is copied, and the file is left as it was.
void LoadBSPFile(const char* path);

// Writes bspData as a complete BSP file. The new file is written beside the old
// one and replaces it only when complete, so a failure never leaves a damaged map.
void SaveBSPFile(const char* path);

// 0: file order to host order; 1: host order to file order.
void ConvertBSPByteOrder(int direction);
