#pragma once

#include <string>

#include "common/disk.h"
#include "common/status.h"
#include "map_tables.h"

// Writes the tables as a BSP file of version 29, through lumo's own tables
// and saver, so that the builder's maps are written exactly as lumo writes
// them back. The tables must fit their lumps (BuildMap checks that).
Status WriteBspFile(const MapTables& tables, const std::string& path, Disk& disk);
