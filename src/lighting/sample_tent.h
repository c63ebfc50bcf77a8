#pragma once

#include <cstdint>

// Where neighbouring sample points share the lines they follow (each of a
// block of 2 x 2 follows a quarter of them), each point's light is the mean
// over the 3 x 3 points about it, weighted 1 2 1 on each axis, so that every
// point's light stands for all the lines. Points outside the grid of rows x
// columns values are left out.
inline double TentMean(const double* values, int32_t rows, int32_t columns, int32_t r, int32_t c) {
  double sum = 0, weights = 0;
  for (int32_t dr = -1; dr <= 1; ++dr) {
    if (r + dr < 0 || r + dr >= rows) continue;
    for (int32_t dc = -1; dc <= 1; ++dc) {
      if (c + dc < 0 || c + dc >= columns) continue;
      const double w = (dr == 0 ? 2 : 1) * (dc == 0 ? 2 : 1);
      sum += w * values[(r + dr) * columns + (c + dc)];
      weights += w;
    }
  }
  return sum / weights;
}
