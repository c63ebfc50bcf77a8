#include "common/tokenizer.h"

char tokenText[1024];
int32_t tokenLength;

namespace {

constexpr int32_t kTokenCapacity = static_cast<int32_t>(sizeof tokenText) - 1;

// Bytes are taken as signed, so 128 to 255 count as white space like the
// control characters: entity text is plain ASCII, and anything else between
// tokens is noise to be skipped.
bool IsWhiteSpace(char byte) { return static_cast<signed char>(byte) <= 32 && byte != 0; }

bool IsSingleCharacterToken(char byte) {
  return byte == '{' || byte == '}' || byte == '(' || byte == ')' || byte == '\'' || byte == ':';
}

bool IsWordCharacter(char byte) { return static_cast<signed char>(byte) > 32 && !IsSingleCharacterToken(byte); }

void AppendToToken(char byte) {
  if (tokenLength < kTokenCapacity) tokenText[tokenLength] = byte;
  ++tokenLength;
}

void EndToken() { tokenText[tokenLength < kTokenCapacity ? tokenLength : kTokenCapacity] = 0; }

const char* SkipWhiteSpaceAndComments(const char* position) {
  for (;;) {
    while (IsWhiteSpace(*position)) ++position;
    if (position[0] != '/' || position[1] != '/') return position;
    while (*position != 0 && *position != '\n') ++position;
  }
}

}  // namespace

// Over-long tokens are cut at 1023 characters in tokenText but consumed whole
// (tokenLength keeps their real length). A quoted string without its closing
// quote takes the rest of the text as its token and returns the position of
// the terminating zero, so the next call reports the end of the text.
const char* NextToken(const char* position) {
  tokenText[0] = 0;
  tokenLength = 0;
  if (!position) return nullptr;

  position = SkipWhiteSpaceAndComments(position);
  if (*position == 0) return nullptr;

  if (*position == '"') {
    ++position;
    while (*position != 0 && *position != '"') AppendToToken(*position++);
    EndToken();
    return *position == '"' ? position + 1 : position;
  }

  if (IsSingleCharacterToken(*position)) {
    AppendToToken(*position);
    EndToken();
    return position + 1;
  }

  while (IsWordCharacter(*position)) AppendToToken(*position++);
  EndToken();
  return position;
}
