#pragma once

// Runs the whole lighting job on the map named by fileArgument and returns
// the exit status; with "-v" or "-vf" the process becomes seer instead.
int RunLumo(const char* fileArgument);
