#pragma once

#include <bit>
#include <cstdint>

// The BSP file is little-endian. Each routine turns a stored value into the
// host's order; the same routine turns it back, since the swap is its own
// inverse.

inline int32_t LongFromLittleEndian(int32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    uint32_t u = static_cast<uint32_t>(value);
    u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
    return static_cast<int32_t>(u);
  }
}
