#pragma once

// The most recent token, zero-terminated; every NextToken call overwrites it.
extern char tokenText[1024];

// Reads the token that starts at or after position in a zero-terminated text.
// Returns the position just after it, or null at the end of the text (or when
// position is null); the token is left in tokenText.
const char* NextToken(const char* position);
