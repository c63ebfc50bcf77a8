#pragma once

#include <string>

#include "map_tables.h"
#include "scene.h"

// Turns a parsed scene into the lumps of a BSP file. Returns false, with
// error set, when the scene has no open space or the map would not fit the
// format's tables.
bool BuildMap(const Scene& scene, MapTables& tables, std::string& error);
