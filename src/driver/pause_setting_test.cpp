#include "driver/pause_setting.h"

#include <gtest/gtest.h>

namespace {

TEST(PauseSettingTest, SecondsFromZeroToAnHourAreTakenAndAnythingElseKeepsTheDefault) {
  struct Case {
    const char* text;
    bool taken;
    int32_t milliseconds;
  } cases[] = {
      {nullptr, true, 1000},  {"", true, 1000},         {"0", true, 0},           {"-0", true, 0},
      {"0.25", true, 250},    {" 2.5\n", true, 2500},   {".5", true, 500},        {"1e1", true, 10000},
      {"3600", true, 3600000}, {"0.0019", true, 1},     {"1e-9", true, 0},        {"3600.001", false, 1000},
      {"1e400", false, 1000}, {"-1", false, 1000},      {"-0.001", false, 1000},  {"abc", false, 1000},
      {"1s", false, 1000},    {"1 2", false, 1000},     {" ", false, 1000},       {".", false, 1000},
      {"0x10", false, 1000},  {"inf", false, 1000},     {"nan", false, 1000},     {"1,5", false, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    int32_t milliseconds = -7;
    EXPECT_EQ(PauseMillisecondsFromText(c.text, &milliseconds), c.taken);
    EXPECT_EQ(milliseconds, c.milliseconds);
  }
}

}  // namespace
