#pragma once

#include <cstdint>
#include <string>

#include "lit_faces.h"

// How closely two lightings of one map agree, over the faces that both light
// in style 0 first: styles[0] is 0 in both files and both have light data
// for the face (not special, an offset, its maps inside the lighting lump).
struct Agreement {
  int64_t faces;  // the faces compared
  // The Pearson correlation of the faces' mean style-0 values (each face
  // counts once, whatever its size). Undefined for fewer than two faces or
  // when either side's means are all equal.
  bool hasCorrelation;
  double correlation;
  // The sum of the second lighting's style-0 bytes over the sum of the
  // first's, over the same faces, so large faces weigh more. Undefined when
  // the first sums to 0.
  bool hasRatio;
  double ratio;
  // The Pearson correlations of the chroma of the faces' mean style-0
  // colours, r / (r + g + b) and g / (r + g + b) of each face's mean red,
  // green and blue, faces with r + g + b = 0 in either lighting left out.
  // Undefined when either map has no colour light (RGBLIGHTING), and as the
  // correlation above.
  bool hasChroma;
  double chromaRed;
  double chromaGreen;
};

// The lightings must be of equal geometry (see FirstGeometryDifference), so
// that a face has the same grid in both.
Agreement MeasureAgreement(const LitFaces& first, const LitFaces& second);

// "faces N correlation C ratio R chroma-r CR chroma-g CG\n", the figures
// with four decimals, or "n/a" where a figure is undefined.
std::string FormatAgreement(const Agreement& agreement);
