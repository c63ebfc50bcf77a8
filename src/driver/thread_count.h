#pragma once

#include <cstdint>

// The most threads LUMO_THREADS may ask for.
constexpr int32_t kMostLightingThreads = 1024;

// Every core the process may run on: the cores of the machine, or fewer
// when the process is bound to fewer. At least 1.
int32_t DefaultLightingThreads();

// The number of threads that light faces, from the value of LUMO_THREADS:
// unset (null), empty or "0" mean the default; a whole number from 1 to
// kMostLightingThreads is taken as it is. Anything else is false, with
// *threads set to the default.
bool LightingThreadsFromText(const char* text, int32_t* threads);
