#pragma once

#include <string>

#include "map_tables.h"

// Writes the tables as a BSP file of version 29, through lumo's own saver.
// Returns false, with error set, when the file cannot be written.
bool WriteBspFile(const MapTables& tables, const std::string& path, std::string& error);
