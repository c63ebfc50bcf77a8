#include "bsp/bsp_data.h"

// Static storage: the tables are far too large for any stack, and a fresh
// process starts with every count 0 and every table zero-filled.
BspData bspData;
