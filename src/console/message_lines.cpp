/*
 * Writes lines to the message window and, when a log is open, to the log. The three public print
 * functions format their arguments and pass the text to PrintLine, which scrolls a full window,
 * picks column and colour by kind, and then refreshes the panel and the clock. messageRow carries
 * the position from one call to the next.
 */
#include <cstdarg>
#include <cstdio>

#include "common/fatal_error.h"
#include "console/bsp_stats.h"
#include "console/markup.h"
#include "console/screen.h"

int32_t messageRow = 5;

namespace {

enum class LineKind { kMessage, kWarning, kNote };

void PrintLine(LineKind kind, const char* message) {
  SetBackColor(4);
  if (kind == LineKind::kNote) SetForeColor(7);
  // With 24 rows the last message row is 22: at 23 the window scrolls and the line goes to row 22.
  if (messageRow > screenHeight - 2) {
    if (kind != LineKind::kNote) SetForeColor(7);
    ScrollMessages();
    --messageRow;
  }
  // Set after the scroll, which needs its own colours for the row it blanks.
  if (kind == LineKind::kMessage) SetForeColor(2);
  if (kind == LineKind::kWarning) SetForeColor(1);
  GotoCell(kind == LineKind::kNote ? 2 : 4, messageRow);
  // The message goes in as an argument, so a "%" in it is printed as it is.
  switch (kind) {
    case LineKind::kMessage:
      PrintMarkup("%s", message);
      if (logFile) LogMarkup(logFile, "$t%s", message);
      break;
    case LineKind::kWarning:
      PrintMarkup("$f1*** %s", message);
      if (logFile) LogMarkup(logFile, "*** %s", message);
      break;
    case LineKind::kNote:
      PrintMarkup("%s", message);
      if (logFile) LogMarkup(logFile, "%s", message);
      break;
  }
  ++messageRow;
  DrawBspStats();
  // Comes last because it may end the run on a pending interrupt; by now the line is in the log.
  UpdateClock();
}

void FormatAndPrintLine(LineKind kind, const char* format, va_list arguments) {
  char message[1024];
  // Longer messages are cut at 1023 characters, "$" codes included.
  std::vsnprintf(message, sizeof message, format, arguments);
  PrintLine(kind, message);
}

}  // namespace

void ScrollMessages() {
  MoveCells(0, 6, 43, screenHeight - 2, 0, 5);
  FillCells(1, screenHeight - 2, 42, 1, ' ');
}

void PrintMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndPrintLine(LineKind::kMessage, format, arguments);
  va_end(arguments);
}

void PrintWarning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndPrintLine(LineKind::kWarning, format, arguments);
  va_end(arguments);
}

void PrintNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatAndPrintLine(LineKind::kNote, format, arguments);
  va_end(arguments);
}
