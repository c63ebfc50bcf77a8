#pragma once

#include <string>

#include "common/disk.h"

// The log beside the map at bspPath: its name with the last extension
// replaced by ".log" ("maps/keep.bsp" logs to "maps/keep.log",
// "start.bsp.orig" to "start.bsp.log"). A map is never its own
// log: where that name leads to the map itself (a map named "m.log", or a
// link between the two names), the log is the map's whole name with ".log"
// appended, and where that too is the map, there is none ("").
std::string LogPathBeside(const std::string& bspPath, Disk& disk);
