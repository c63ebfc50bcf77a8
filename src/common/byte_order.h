#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

// Sign-extends the 16-bit value to 32 bits.
inline int32_t ShortFromLittleEndian(int16_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    uint16_t u = static_cast<uint16_t>(value);
    u = static_cast<uint16_t>((u >> 8) | (u << 8));
    return static_cast<int16_t>(u);
  }
}

inline float FloatFromLittleEndian(float value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = LongFromLittleEndian(bits);
    std::memcpy(&value, &bits, sizeof bits);
    return value;
  }
}
