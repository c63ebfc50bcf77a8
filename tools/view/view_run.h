#pragma once

#include "view_options.h"

// Draws the picture the options ask for and writes it. Ends through
// FatalError on a damaged map, two maps of different geometry under --diff,
// or a picture that cannot be written.
void RunView(const ViewOptions& options);
