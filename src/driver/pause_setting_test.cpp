/*
 * Runs a table of texts through the parser and checks both its verdict and the milliseconds it
 * leaves.
 */
#include "driver/pause_setting.h"

#include <gtest/gtest.h>

namespace {

// -1 stands for the display's default.
TEST(PauseSettingTest, SecondsFromZeroToAnHourAreTakenAndAnythingElseKeepsTheDefault) {
  // Unset and refused texts both expect -1; only taken tells them apart.
  struct Case {
    const char* text;
    bool taken;
    int32_t milliseconds;
  } cases[] = {
      {nullptr, true, -1},    {"", true, -1},           {"0", true, 0},           {"-0", true, 0},
      {"0.25", true, 250},    {" 2.5\n", true, 2500},   {".5", true, 500},        {"1e1", true, 10000},
      {"3600", true, 3600000}, {"0.0019", true, 1},     {"1e-9", true, 0},        {"3600.001", false, -1},
      {"1e400", false, -1}, {"-1", false, -1},      {"-0.001", false, -1},  {"abc", false, -1},
      {"1s", false, -1},    {"1 2", false, -1},     {" ", false, -1},       {".", false, -1},
      {"0x10", false, -1},  {"inf", false, -1},     {"nan", false, -1},     {"1,5", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    // No case expects -7, so a call that left the old content in place would fail here.
    std::optional<int32_t> milliseconds = -7;
    EXPECT_EQ(PauseMillisecondsFromText(c.text, &milliseconds), c.taken);
    // An empty result becomes -1, which no accepted text can yield.
    EXPECT_EQ(milliseconds.value_or(-1), c.milliseconds);
  }
}

}  // namespace
