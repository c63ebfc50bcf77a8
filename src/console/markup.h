#pragma once

#include <cstdint>
#include <cstdio>

// Colour index (0 to 7) to the console's 16-colour value.
extern const int foreColors[8];
extern const int backColors[8];

// Set by RestoreScreen: 80 columns and the 24 rows that the display uses.
extern int32_t screenWidth;
extern int32_t screenHeight;

// Any index above 7 counts as 7.
void SetForeColor(unsigned index);
void SetBackColor(unsigned index);

void Beep();
void GotoCell(int column, int row);  // 0-based
void HideCursor();

// Resets the console: colour text mode, hidden cursor, cleared screen, cursor
// top left.
void RestoreScreen();

// Formats like printf, then writes the text with its "$" codes at the cursor.
void PrintMarkup(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like printf, then writes the text without codes to file, ends it
// with a newline and flushes. The file must be open.
void LogMarkup(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
