#include "console/markup.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Colour index (0 to 7) to the console's 16-colour value.
const int foreColors[8] = {0, 12, 10, 14, 9, 13, 11, 15};
const int backColors[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

void WritePendingToScreen(PendingText& pending, Console& console) {
  console.Write(pending.characters, pending.length);
  pending.length = 0;
}

void WritePendingToFile(PendingText& pending, AppendableFile& file) {
  if (pending.length > 0) file.Append(std::string_view(pending.characters, static_cast<size_t>(pending.length)));
  pending.length = 0;
}

// Both writers read the same language; console is null for the file, file
// null for the screen. Codes are read in the first markupLength characters
// only; what follows is plain text, where a "$" is a character like any
// other. A code cut off by the end of the markup is dropped like an
// unrecognised one.
void WriteMarkup(const char* text, size_t markupLength, Console* console, AppendableFile* file) {
  PendingText pending;
  const int startColumn = console ? console->cursorColumn() : 0;
  int lineRow = console ? console->cursorRow() : 0;
  auto flush = [&] {
    if (file) {
      WritePendingToFile(pending, *file);
    } else {
      WritePendingToScreen(pending, *console);
    }
  };

  const char* at = text;
  const char* const markupEnd = text + markupLength;
  while (at < markupEnd) {
    char character = *at++;
    if (character != '$') {
      if (Printable(character)) pending.Add(character);
      continue;
    }
    if (at == markupEnd) break;
    char code = *at++;
    const ptrdiff_t argumentsLeft = markupEnd - at;
    switch (code) {
      case '$':
        pending.Add('$');
        break;
      case 'a':
        flush();
        if (!file) Beep(*console);
        break;
      case 'b':
        flush();
        if (argumentsLeft < 1) break;
        if (!file) SetBackColor(*console, ColorIndexOf(at[0]));
        at += 1;
        break;
      case 'c':
        flush();
        if (argumentsLeft < 2) {
          at = markupEnd;
          break;
        }
        if (!file) {
          SetForeColor(*console, ColorIndexOf(at[0]));
          SetBackColor(*console, ColorIndexOf(at[1]));
        }
        at += 2;
        break;
      case 'f':
        flush();
        if (argumentsLeft < 1) break;
        if (!file) SetForeColor(*console, ColorIndexOf(at[0]));
        at += 1;
        break;
      case 'n':
        flush();
        if (file) {
          file->Append("\n");
        } else {
          ++lineRow;
          GotoCell(*console, startColumn, lineRow);
        }
        break;
      case 't':
        if (file) {
          flush();
          file->Append("\t");
        }
        break;
      default:
        break;
    }
  }
  for (; *at; ++at) {
    if (Printable(*at)) pending.Add(*at);
  }
  flush();
}

// The text of one writer's call: formatted into a buffer of 1024 bytes, so
// that a longer text is cut at 1023 characters, with the length of its
// markup.
struct CallText {
  char characters[kTextCapacity];
  size_t markupLength;
};

void FormatMarkupAndText(CallText& call, const char* markup, const char* text) {
  std::snprintf(call.characters, sizeof call.characters, "%s%s", markup, text);
  call.markupLength = std::min(std::strlen(markup), std::strlen(call.characters));
}

}  // namespace

void SetForeColor(Console& console, unsigned index) {
  console.SetColors(foreColors[index > 7 ? 7 : index], console.background());
}

void SetBackColor(Console& console, unsigned index) {
  console.SetColors(console.foreground(), backColors[index > 7 ? 7 : index]);
}

void Beep(Console& console) {
  console.Bell();
  console.Flush();
}

void GotoCell(Console& console, int column, int row) { console.MoveCursor(column, row); }

void HideCursor(Console& console) { console.SetCursorVisible(false); }

void RestoreScreen(Console& console) {
  HideCursor(console);
  console.Clear();
  console.Flush();
}

void PrintMarkup(Console& console, const char* format, ...) {
  char text[kTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  WriteMarkup(text, std::strlen(text), &console, nullptr);
  console.Flush();
}

void LogMarkup(AppendableFile& log, const char* format, ...) {
  char text[kTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  WriteMarkup(text, std::strlen(text), nullptr, &log);
  log.Append("\n");
  log.Flush();
}

void PrintMarkupAndText(Console& console, const char* markup, const char* text) {
  CallText call;
  FormatMarkupAndText(call, markup, text);
  WriteMarkup(call.characters, call.markupLength, &console, nullptr);
  console.Flush();
}

void LogMarkupAndText(AppendableFile& log, const char* markup, const char* text) {
  CallText call;
  FormatMarkupAndText(call, markup, text);
  WriteMarkup(call.characters, call.markupLength, nullptr, &log);
  log.Append("\n");
  log.Flush();
}
