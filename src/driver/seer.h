#pragma once

// Replaces the process by the visibility program seer, found along the search
// path, run on bspPath. Returns only when seer cannot be started, after one
// line on standard error that says why.
void ReplaceProcessWithSeer(const char* bspPath, bool fast);
