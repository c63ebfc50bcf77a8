#include "common/tokenizer.h"

namespace {

constexpr int32_t kTokenCapacity = static_cast<int32_t>(sizeof Token::text) - 1;

// Bytes are taken as signed, so 128 to 255 count as white space like the
// control characters: entity text is plain ASCII, and anything else between
// tokens is noise to be skipped.
bool IsWhiteSpace(char byte) { return static_cast<signed char>(byte) <= 32 && byte != 0; }

bool IsSingleCharacterToken(char byte) {
  return byte == '{' || byte == '}' || byte == '(' || byte == ')' || byte == '\'' || byte == ':';
}

bool IsWordCharacter(char byte) { return static_cast<signed char>(byte) > 32 && !IsSingleCharacterToken(byte); }

void AppendToToken(Token& token, char byte) {
  if (token.length < kTokenCapacity) token.text[token.length] = byte;
  ++token.length;
}

void EndToken(Token& token) { token.text[token.length < kTokenCapacity ? token.length : kTokenCapacity] = 0; }

const char* SkipWhiteSpaceAndComments(const char* position) {
  for (;;) {
    while (IsWhiteSpace(*position)) ++position;
    if (position[0] != '/' || position[1] != '/') return position;
    while (*position != 0 && *position != '\n') ++position;
  }
}

}  // namespace

// Over-long tokens are cut at 1023 characters in the text but consumed whole
// (the length keeps their real length). A quoted string without its closing
// quote takes the rest of the text as its token and returns the position of
// the terminating zero, so the next call reports the end of the text.
const char* NextToken(const char* position, Token& token) {
  token.text[0] = 0;
  token.length = 0;
  if (!position) return nullptr;

  position = SkipWhiteSpaceAndComments(position);
  if (*position == 0) return nullptr;

  if (*position == '"') {
    ++position;
    while (*position != 0 && *position != '"') AppendToToken(token, *position++);
    EndToken(token);
    return *position == '"' ? position + 1 : position;
  }

  if (IsSingleCharacterToken(*position)) {
    AppendToToken(token, *position);
    EndToken(token);
    return position + 1;
  }

  while (IsWordCharacter(*position)) AppendToToken(token, *position++);
  EndToken(token);
  return position;
}
