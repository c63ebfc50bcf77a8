#pragma once

#include <cstdint>

// The token most recently read.
struct Token {
  // Zero-terminated; a token longer than 1023 characters is cut here.
  char text[1024];
  // The token's full length. A token is always consumed whole, so a caller
  // that must not lose text compares this with strlen(text) and refuses it.
  int32_t length;
};

// Reads the token that starts at or after position in a zero-terminated text
// into token. Returns the position just after it, or null at the end of the
// text (or when position is null), leaving the token empty.
const char* NextToken(const char* position, Token& token);
