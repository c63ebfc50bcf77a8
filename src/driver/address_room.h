#pragma once

#include <sys/mman.h>

#include <cstddef>

// What the driving thread may still need while helper threads hold their
// memory (the display's output, a message, a deep line test of a face left
// to it), with a wide margin: helpers start only when this much is left
// beside them, so that they never take memory that one thread lighting the
// map would have had.
constexpr size_t kRoomForTheDrivingThread = size_t{4} << 20;

// Whether bytes more of address space can still be had. Reserved and given
// back at once; a memory limit counts a reservation as it counts any use.
inline bool AddressRoomLeft(size_t bytes) {
  void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}
