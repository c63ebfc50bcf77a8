#pragma once

#include "common/disk.h"
#include "common/status.h"
#include "view_options.h"

// Draws the picture the options ask for and writes it, reading the maps
// through disk. Fails on a damaged map, two maps of different geometry under
// --diff, or a picture that cannot be written.
Status RunView(const ViewOptions& options, Disk& disk);
