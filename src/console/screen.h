#pragma once

#include <cstdint>

// State of the full-screen display.
extern int32_t messageRow;       // row of the next message line
extern int32_t startTime;        // whole second at set-up
extern int32_t lastClockTime;    // whole second of the last clock check; -1 forces a redraw
extern int32_t lastProgress;     // value last drawn in the main bar
extern int32_t lastSubProgress;  // value last drawn in the second bar

// Draws the frame, clock header, separators and empty bars; installs the
// interrupt handler and takes the start time.
void SetupScreen();

void FillCells(int column, int row, int length, int rowCount, int character);
void DrawBox(int column, int row, int width, int height);
void DrawHLine(int column, int row, int length);
void DrawVLine(int column, int row, int length);
// Copies the rectangle (left..right, top..bottom, inclusive) so that its top
// left lands on (toColumn, toRow); overlapping rectangles copy correctly.
void MoveCells(int left, int top, int right, int bottom, int toColumn, int toRow);
void ScrollMessages();

// One line in the message window, copied to the log when one is open.
void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 0 (empty) to 256 (full); larger values draw a full bar.
void SetProgress(int32_t value);
void SetSubProgress(int32_t value);

// Redraws the elapsed time and memory figure when a new second has begun.
void UpdateClock();

// The calendar time in whole seconds, cut to 32 bits like startTime.
int32_t CurrentSecond();
