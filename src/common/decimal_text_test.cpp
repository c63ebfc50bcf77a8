/*
 * Checks both forms of DecimalFromText with tables of short texts: one for the value returned, one
 * for where reading stopped. Many texts break off partway through a number, where the scan must
 * back up.
 */
#include "common/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DecimalTextTest, ReadsTheLeadingDecimalNumberOnly) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2.5", 2.5},       {" \t\n-150e-1x", -15},  {"+.5", 0.5},    {"5.", 5},        {"1.5E2", 150},
      {"7e", 7},          {"7e+", 7},              {"3 4", 3},      {"", 0},          {"abc", 0},
      {"-", 0},           {".", 0},                {"-.e5", 0},     {"e5", 0},        {"0x1p3", 0},
      {"0x10", 0},        {"inf", 0},              {"-infinity", 0}, {"nan", 0},      {"1e-400", 0},
  };
  // "-150e-1x" gives -15 as the x ends the exponent, and "1e-400" is too small for a double and
  // becomes 0.
  for (const Case& c : cases) EXPECT_EQ(DecimalFromText(c.text), c.value) << '"' << c.text << '"';
  // Beyond the double range the standard conversion's own answer stands.
  EXPECT_EQ(DecimalFromText("1e400"), HUGE_VAL);
  EXPECT_EQ(DecimalFromText("-1e400"), -HUGE_VAL);
}

TEST(DecimalTextTest, TellsWhereTheNumberEnds) {
  struct Case {
    const char* text;
    int end;  // characters read, white space before the number included
  } cases[] = {
      {" 2.5x", 4}, {"7e+", 1}, {"-.5e-1 ", 6}, {"5.", 2}, {"abc", 0}, {"  ", 0}, {"-", 0}, {"0x10", 1},
  };
  // The end is compared as a distance from the text's start, so "0x10" gives 1: its leading zero
  // is a number.
  for (const Case& c : cases) {
    const char* end = nullptr;
    DecimalFromText(c.text, &end);
    EXPECT_EQ(end - c.text, c.end) << '"' << c.text << '"';
  }
}

}  // namespace
