/*
 * Starts the clock and draws the frame, separators, header and empty bars that later output fills
 * in.
 */
#include "console/console.h"
#include "console/interrupt.h"
#include "console/markup.h"
#include "console/screen.h"

void SetupScreen() {
  RestoreScreen();
  InstallInterruptHandler();
  startTime = lastClockTime = CurrentSecond();
  SetForeColor(7);
  SetBackColor(4);
  DrawBox(0, 0, screenWidth, screenHeight);
  lastProgress = -1;
  lastSubProgress = -1;
  messageRow = 5;
  // With a height of 24 this is 18 cells, rows 5 to 22.
  DrawVLine(45, 5, screenHeight - 6);
  DrawHLine(1, 4, screenWidth - 2);
  GotoCell(2, 3);
  PrintMarkup(
      "$f3Elapsed time: $f200:00:00       $f30 $f7Kbytes $f4--------------------------------------$f3");
  SetProgress(0);
  SetSubProgress(0);
}
