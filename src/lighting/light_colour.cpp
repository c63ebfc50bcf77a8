/*
 * Scales the triple as a whole: 0.5 1 51 becomes about 0.002, 0.004 and 0.2; negatives become 0.
 */
#include "lighting/light_colour.h"

#include <algorithm>

LightColour ColourFromTriple(const double triple[3]) {
  const bool fractions = triple[0] <= 1 && triple[1] <= 1 && triple[2] <= 1;
  LightColour colour;
  for (int32_t k = 0; k < kColourChannels; ++k) {
    colour.part[k] = std::clamp(fractions ? triple[k] : triple[k] / 255, 0.0, 1.0);
  }
  return colour;
}
