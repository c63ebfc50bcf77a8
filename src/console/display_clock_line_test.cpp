#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display_fixture.h"

namespace {

constexpr int32_t kSetupSecond = 1000000;  // DisplayFixture's clock at set-up

TEST(ClockLineTest, ElapsedTimeAndKilobytes) {
  struct {
    int32_t elapsed;
    int32_t bytes;     // the memory figure, block headers included
    const char* line;  // row 3 from column 2 to column 40, which shows the figure
  } const cases[] = {
      {3725, 1023, "Elapsed time: 01:02:05       0 Kbytes -"},
      {3725, 1024, "Elapsed time: 01:02:05       1 Kbytes -"},
      {59, 5 * 1024 * 1024, "Elapsed time: 00:00:59    5120 Kbytes -"},
      {360000, 2048, "Elapsed time: 100:00:00       2 Kbytes-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DisplayFixture screen;
    screen.Setup();
    ASSERT_TRUE(screen.display.CountMemory(c.bytes - 4).ok());
    screen.ShowClockAfter(c.elapsed, kSetupSecond);
    EXPECT_EQ(screen.Text(3, 2, 40), c.line);
    EXPECT_EQ(screen.display.ElapsedAtLastClock(), c.elapsed);
    if (c.elapsed == 360000) {
      // Time green, kilobytes yellow, " Kbytes" white; the wide hours push it all one column.
      EXPECT_EQ(screen.ForeColors(3, 16, 39), std::string(10, 'a') + std::string(7, 'e') + std::string(7, 'f'));
      EXPECT_EQ(screen.console.foreground(), 15);
    }
  }
}

TEST(ClockLineTest, NoSecondPassedKeepsTheHeader) {
  DisplayFixture screen;
  screen.Setup();
  const std::string header = "Elapsed time: 00:00:00       0 Kbytes";
  // A jump of the figure in the first second forces a redraw, which draws
  // nothing while no whole second has passed.
  ASSERT_TRUE(screen.display.CountMemory(200000).ok());
  EXPECT_EQ(screen.Text(3, 2, 38), header);

  // Nor does a clock that went back.
  screen.now = kSetupSecond - 100;
  ASSERT_TRUE(screen.display.UpdateClock().ok());
  EXPECT_EQ(screen.Text(3, 2, 38), header);
  EXPECT_EQ(screen.display.ElapsedAtLastClock(), -100);
}

TEST(ClockLineTest, MemoryFigureRedrawsTheClockOnlyAfterMoreThan131072Bytes) {
  DisplayFixture screen;
  screen.Setup();
  screen.ShowClockAfter(10, kSetupSecond);
  ASSERT_EQ(screen.Text(3, 16, 38), "00:00:10       0 Kbytes");

  // Within the same second the clock is redrawn only for a jump of the
  // figure: none at 131072 bytes (the block and its header), one at 131077.
  ASSERT_TRUE(screen.display.CountMemory(131072 - 4).ok());
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:10       0 Kbytes");
  ASSERT_TRUE(screen.display.CountMemory(1).ok());
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:10     128 Kbytes");
  // The jump is measured from the figure last shown.
  ASSERT_TRUE(screen.display.CountMemory(131072 - 4).ok());
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:10     128 Kbytes");
  ASSERT_TRUE(screen.display.CountMemory(0).ok());
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:10     256 Kbytes");
}

TEST(ClockLineTest, UncountableBlockSizesFail) {
  DisplayFixture screen;
  screen.Setup();
  for (int32_t size : {-1, INT32_MAX - 3}) {
    EXPECT_EQ(screen.display.CountMemory(size).message(), "Insufficient memory.") << size;
  }
  screen.ShowClockAfter(1, kSetupSecond);
  EXPECT_EQ(screen.Text(3, 16, 38), "00:00:01       0 Kbytes");
  EXPECT_TRUE(screen.display.CountMemory(INT32_MAX - 4).ok());
}

}  // namespace
