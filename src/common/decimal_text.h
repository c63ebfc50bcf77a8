#pragma once

// The leading decimal number of text, as the standard string-to-double
// conversion reads it: white space, an optional sign, digits with an optional
// fraction, an optional exponent; the first character that does not fit ends
// it, and text without a number gives 0. Hexadecimal numbers and the words
// for infinity and not-a-number are no numbers here: maps and command lines
// write plain decimals, and an infinite light level or angle would be nonsense.
double DecimalFromText(const char* text);

// The same, and *end is set just past the number (to text itself when there
// is none), so that a caller can tell whether the whole text was a number.
double DecimalFromText(const char* text, const char** end);

// The white space that the conversion skips before a number (in the C
// locale): for callers that allow it after the number too.
inline bool IsDecimalSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
