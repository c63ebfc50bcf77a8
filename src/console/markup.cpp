#include "console/markup.h"

#include <cstdarg>
#include <cstdio>

#include "console/console.h"

const int foreColors[8] = {0, 12, 10, 14, 9, 13, 11, 15};
const int backColors[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int32_t screenWidth = 80;
int32_t screenHeight = 24;

namespace {

constexpr int kTextCapacity = 1024;

unsigned ColorIndexOf(char argument) {
  return (argument >= '0' && argument <= '7') ? static_cast<unsigned>(argument - '0') : 7;
}

bool Printable(char character) { return character >= 32 && character <= 126; }

// The characters gathered between two codes; they go out as one piece.
struct PendingText {
  char characters[kTextCapacity];
  int length = 0;

  void Add(char character) {
    if (length < kTextCapacity) characters[length++] = character;
  }
};

void WritePendingToScreen(PendingText& pending) {
  ConsoleWrite(pending.characters, pending.length);
  pending.length = 0;
}

void WritePendingToFile(PendingText& pending, FILE* file) {
  if (pending.length > 0) std::fwrite(pending.characters, 1, static_cast<size_t>(pending.length), file);
  pending.length = 0;
}

// Both writers read the same language; file is null for the screen. A code cut
// off by the end of the text is dropped like an unrecognised one.
void WriteMarkup(const char* text, FILE* file) {
  PendingText pending;
  const int startColumn = consoleCursorColumn;
  int lineRow = consoleCursorRow;
  auto flush = [&] {
    if (file) {
      WritePendingToFile(pending, file);
    } else {
      WritePendingToScreen(pending);
    }
  };

  for (const char* at = text; *at;) {
    char character = *at++;
    if (character != '$') {
      if (Printable(character)) pending.Add(character);
      continue;
    }
    char code = *at;
    if (!code) break;
    ++at;
    switch (code) {
      case '$':
        pending.Add('$');
        break;
      case 'a':
        flush();
        if (!file) Beep();
        break;
      case 'b':
        if (!at[0]) return flush();
        flush();
        if (!file) SetBackColor(ColorIndexOf(at[0]));
        at += 1;
        break;
      case 'c':
        if (!at[0] || !at[1]) return flush();
        flush();
        if (!file) {
          SetForeColor(ColorIndexOf(at[0]));
          SetBackColor(ColorIndexOf(at[1]));
        }
        at += 2;
        break;
      case 'f':
        if (!at[0]) return flush();
        flush();
        if (!file) SetForeColor(ColorIndexOf(at[0]));
        at += 1;
        break;
      case 'n':
        flush();
        if (file) {
          std::fputc('\n', file);
        } else {
          ++lineRow;
          GotoCell(startColumn, lineRow);
        }
        break;
      case 't':
        if (file) {
          flush();
          std::fputc('\t', file);
        }
        break;
      default:
        break;
    }
  }
  flush();
}

}  // namespace

void SetForeColor(unsigned index) { consoleForeground = foreColors[index > 7 ? 7 : index]; }

void SetBackColor(unsigned index) { consoleBackground = backColors[index > 7 ? 7 : index]; }

void Beep() {
  ConsoleBell();
  ConsoleFlush();
}

void GotoCell(int column, int row) {
  consoleCursorColumn = column;
  consoleCursorRow = row;
}

void HideCursor() { ConsoleSetCursorVisible(false); }

void RestoreScreen() {
  AttachTerminal();
  HideCursor();
  ConsoleClear();
  screenWidth = 80;
  screenHeight = 24;
  ConsoleFlush();
}

void PrintMarkup(const char* format, ...) {
  char text[kTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  WriteMarkup(text, nullptr);
  ConsoleFlush();
}

void LogMarkup(FILE* file, const char* format, ...) {
  char text[kTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  WriteMarkup(text, file);
  std::fputc('\n', file);
  std::fflush(file);
}
