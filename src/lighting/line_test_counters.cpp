/*
 * Defines the step-order switch and both counters as plain global variables.
 */
#include "lighting/line_test_counters.h"

bool literalStepOrder = false;
int64_t gridLineTests = 0;
int64_t contributionLineTests = 0;
