#pragma once

#include <cstdint>

// The most recent token, zero-terminated; every NextToken call overwrites it.
extern char tokenText[1024];

// The full length of the most recent token. A token longer than 1023
// characters is cut in tokenText but consumed whole, so a caller that must not
// lose text can compare this with strlen(tokenText) and refuse it.
extern int32_t tokenLength;

// Reads the token that starts at or after position in a zero-terminated text.
// Returns the position just after it, or null at the end of the text (or when
// position is null); the token is left in tokenText.
const char* NextToken(const char* position);
