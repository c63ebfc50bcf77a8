/*
 * Checks when CountedAlloc redraws the clock, and the size header it keeps in front of each block.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/display_test_support.h"
#include "console/markup.h"

namespace {

TEST(CountedAllocTest, CountedAllocRedrawsTheClockOnlyAfterMoreThan131072Bytes) {
  StartFreshDisplay();
  startTime -= 10;  // the clock would show 00:00:10 once redrawn
  // A last time in the future differs from the current second, so a call to UpdateClock would
  // change the header line.
  lastClockTime = CurrentSecond() + 100;

  // With its 4 header bytes this is exactly 131072, and only a larger change redraws.
  void* exact = CountedAlloc(131072 - 4);
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(allocatedBytes, 131072);
  EXPECT_EQ(shownBytes, 0);
  EXPECT_EQ(ScreenText(3, 2, 38), "Elapsed time: 00:00:00       0 Kbytes");

  // shownBytes is still 0, so the next block alone makes a change of 131073.
  allocatedBytes = 0;
  void* over = CountedAlloc(131072 - 3);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(allocatedBytes, 131073);
  EXPECT_EQ(shownBytes, 131073);
  EXPECT_NE(lastClockTime, -1);
  // Skips the time, which depends on the moment of the run.
  EXPECT_EQ(ScreenText(3, 16, 38).substr(8), "     128 Kbytes");
}

TEST(CountedAllocTest, CountedBlocksCarryTheirSizeAndAreAlignedForPointers) {
  StartFreshDisplay();
  for (int32_t size : {0, 1, 7, 1100}) {
    auto* block = static_cast<unsigned char*>(CountedAlloc(size));
    int32_t header;
    std::memcpy(&header, block - 4, sizeof header);
    EXPECT_EQ(header, size + 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xab, static_cast<size_t>(size));
  }
  EXPECT_EQ(allocatedBytes, 4 + 5 + 11 + 1104);
}

}  // namespace
