#pragma once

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
};
