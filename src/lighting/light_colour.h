#pragma once

#include <cstdint>

// Light is carried in three channels (red, green, blue) wherever a map has a
// light that is not white; otherwise one channel serves, since every channel
// of white light is the same.
constexpr int32_t kColourChannels = 3;

// The share of a light's value that each channel gets, 0 to 1.
struct LightColour {
  double part[kColourChannels] = {1, 1, 1};

  bool IsWhite() const { return part[0] == 1 && part[1] == 1 && part[2] == 1; }
};

// A colour key's "r g b": fractions when all three are at most 1, else
// parts of 255; each held to 0..1.
LightColour ColourFromTriple(const double triple[3]);
