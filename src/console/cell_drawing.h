#pragma once

#include "console/console.h"

// Rectangles of cells in the current colours, the cursor left after the last
// cell written. The frame and lines are drawn with code page 437 characters.
void FillCells(Console& console, int column, int row, int length, int rowCount, int character);
void DrawBox(Console& console, int column, int row, int width, int height);
void DrawHLine(Console& console, int column, int row, int length);
void DrawVLine(Console& console, int column, int row, int length);

// Copies the rectangle (left..right, top..bottom, inclusive) so that its top
// left lands on (toColumn, toRow); overlapping rectangles copy correctly.
void MoveCells(Console& console, int left, int top, int right, int bottom, int toColumn, int toRow);
