#pragma once

// Draws the panel with the counts and byte sizes of the loaded BSP tables.
void DrawBspStats();
