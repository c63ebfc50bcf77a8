#pragma once

#include <cstdint>

// The bytes of kept lines past which the faces that follow in the file
// follow their lines again in every round. A line takes 24 bytes and each
// sample point keeps 16, so 256 MiB holds about 700,000 points' lines: every
// face of the shared maps without -extra, most of them with it. Past it
// every later round costs a round of line walks, which the rounds survive;
// the kept lines only save the time.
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
};
