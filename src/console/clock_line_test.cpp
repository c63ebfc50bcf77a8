#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/display_test_support.h"
#include "console/markup.h"

namespace {

TEST(ClockLineTest, ClockLine) {
  StartFreshDisplay();
  struct {
    int32_t elapsed;
    int32_t bytes;
    const char* line;  // row 3 from column 2 to column 40
  } const cases[] = {
      {3725, 1023, "Elapsed time: 01:02:05       0 Kbytes -"},
      {3725, 1024, "Elapsed time: 01:02:05       1 Kbytes -"},
      {59, 5 * 1024 * 1024, "Elapsed time: 00:00:59    5120 Kbytes -"},
      {360000, 2048, "Elapsed time: 100:00:00       2 Kbytes-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    allocatedBytes = c.bytes;
    ShowClockAfter(c.elapsed);
    EXPECT_EQ(ScreenText(3, 2, 40), c.line);
  }
  // Time green, kilobytes yellow, " Kbytes" white; the wide hours push it all one column.
  EXPECT_EQ(ScreenForeColors(3, 16, 39), std::string(10, 'a') + std::string(7, 'e') + std::string(7, 'f'));
  EXPECT_EQ(consoleForeground, 15);
}

TEST(ClockLineTest, ClockKeepsTheHeaderWithinTheFirstSecond) {
  StartFreshDisplay();
  allocatedBytes = 4096;
  lastClockTime = -1;
  startTime = CurrentSecond() + 100;  // elapsed never above 0 during this test
  UpdateClock();
  EXPECT_EQ(ScreenText(3, 2, 38), "Elapsed time: 00:00:00       0 Kbytes");
  EXPECT_EQ(lastClockTime, CurrentSecond());
}

}  // namespace
