#pragma once

#include <cstdint>

// The bytes of kept lines past which the faces that follow in the file
// follow their lines again in every round. A line takes 24 bytes and each
// sample point keeps 16, so 256 MiB holds the lines of about 700,000
// points: every face of a map of middling size, the first few hundred
// thousand points of a large one. The lines cost far more than the other
// tables of the bounce (384 bytes a point against about 50 for grey light),
// so the budget stays fixed rather than grows with the map; the faces past
// it cost what every face cost before lines were kept.
constexpr int64_t kKeptLineBudget = int64_t{256} << 20;

// Switches that make the lighting take its reference path instead of its
// shortcuts. The light maps are the same either way; only the work done
// differs. Tests, the fuzzer and the benchmarks set them to check and
// measure the shortcuts against. They are no option of the user's: the
// command line's settings cannot carry them, and a run leaves them off.
struct ReferenceSwitches {
  // Every line test in the plain step order: each sample point's tests
  // while the grid is placed, then one per point for every light that
  // passes the plane and range tests.
  bool literalStepOrder = false;
  // The bytes the rounds of bounced light may keep of their lines; 0 makes
  // every face follow its lines in every round.
  int64_t keptLineBudget = kKeptLineBudget;
  // The face where a bounced line stops searched for: the world's faces in
  // the cube around the stop rather than in the list of the node whose
  // plane the line stopped on, and each brush model's faces one by one
  // rather than through the tree over them.
  bool searchedLineStops = false;
};
