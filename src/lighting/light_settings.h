#pragma once

// How the faces are lit; fixed for the whole lighting of a map.
struct LightSettings {
  bool extraSampling = false;  // "-extra": 2 x 2 samples per luxel
  bool fastScan = false;       // "-fast": no line-of-sight tests
  float distanceScale = 1.0f;  // "-dist": multiplies every light distance
  // Every line test in the plain step order: each sample point's tests
  // while the grid is placed, then one per point for every light that
  // passes the plane and range tests. The light maps are the same either
  // way; tests and benchmarks use this order as the reference that the
  // shortcuts are measured and checked against. A normal run never sets it.
  bool literalStepOrder = false;
};
