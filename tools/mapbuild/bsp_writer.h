#pragma once

#include <string>

#include "map_tables.h"

// Writes the tables as a BSP file of version 29: the header with its
// directory, then the lumps, each padded with zero bytes to a multiple of 4
// while the directory keeps its exact length. Returns false, with error set,
// when the file cannot be written.
bool WriteBspFile(const MapTables& tables, const std::string& path, std::string& error);
