#pragma once

#include <cstdint>

extern int32_t allocatedBytes;  // taken through CountedAlloc, headers included
extern int32_t shownBytes;      // allocatedBytes at the last memory-driven clock redraw

// A block that lives until the process ends, counted into the memory figure.
// Ends the run with "Insufficient memory." when the heap has none.
void* CountedAlloc(int32_t size);

// Frees every block CountedAlloc has handed out and zeroes both figures. Only
// the fuzzer and tests call it, after clearing every table that points into
// the blocks; a normal run keeps its blocks until the process ends.
void ReleaseCountedBlocks();
