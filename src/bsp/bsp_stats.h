#pragma once

#include <vector>

#include "bsp/bsp_data.h"
#include "common/table_figure.h"

// The figures of the display's statistics panel, in its order: the record
// tables with their counts and bytes, the textures, then the light, the
// visibility and the entity data in bytes; added to figures.
void TableFiguresOf(const BspData& bsp, std::vector<TableFigure>& figures);
