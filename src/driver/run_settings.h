#pragma once

// Set while the command line is read, read-only afterwards.
extern int extraSampling;     // "-extra": 2 x 2 samples per luxel
extern int fastScan;          // "-fast": no line-of-sight tests
extern float distanceScale;   // "-dist": multiplies every light distance
extern int runSeer;           // "-v", "-vf"
extern int seerFast;          // "-vf"
