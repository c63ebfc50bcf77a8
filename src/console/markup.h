#pragma once

#include <cstdint>

#include "common/disk.h"
#include "console/console.h"

// The part of the console that the display uses: 80 columns, 24 rows.
constexpr int32_t kScreenWidth = kConsoleColumns;
constexpr int32_t kScreenHeight = kDisplayRows;

// Any index above 7 counts as 7.
void SetForeColor(Console& console, unsigned index);
void SetBackColor(Console& console, unsigned index);

void Beep(Console& console);
void GotoCell(Console& console, int column, int row);  // 0-based
void HideCursor(Console& console);

// Resets the console: hidden cursor, cleared screen, cursor top left.
void RestoreScreen(Console& console);

// Formats like printf, then writes the text with its "$" codes at the cursor.
void PrintMarkup(Console& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats like printf, then writes the text without codes to the log, ends it
// with a newline and flushes.
void LogMarkup(AppendableFile& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// As PrintMarkup and LogMarkup with the format "<markup>%s" and text, but
// only markup is read for codes: text is written as it is (printable
// characters only, like all text), so a name from the map or the command
// line that holds a "$" is shown and logged with it, never taken for colours
// or line breaks.
void PrintMarkupAndText(Console& console, const char* markup, const char* text);
void LogMarkupAndText(AppendableFile& log, const char* markup, const char* text);
