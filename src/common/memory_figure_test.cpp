/*
 * Feeds block sizes to fresh MemoryFigure objects and checks the total, the answer whether to
 * redraw, and the cap. Within a test the calls build on each other, so each expected total
 * includes the blocks added before it.
 */
#include "common/memory_figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

TEST(MemoryFigureTest, ShowsTheFigureOnlyOnceItMovedByMoreThan131072Bytes) {
  struct Case {
    int32_t size;
    int32_t bytes;
    bool shown;
  };
  const Case cases[] = {
      {131072 - 4, 131072, false},  // exactly 131072 with its header: not yet
      {0, 131076, true},            // one header more
      {131072 - 8, 262144, false},  // counted from the figure last shown
      {0, 262148, false},           // exactly 131072 since then
      {1, 262153, true},
  };
  MemoryFigure figure;
  for (const Case& c : cases) {
    EXPECT_EQ(figure.Add(c.size), c.shown) << "adding " << c.size;
    EXPECT_EQ(figure.bytes(), c.bytes) << "adding " << c.size;
  }

  MemoryFigure oneMore;
  // A single block can cross the threshold by itself: 131069 plus its header is 131073, one byte
  // more than the limit.
  EXPECT_TRUE(oneMore.Add(131072 - 3));
  EXPECT_EQ(oneMore.bytes(), 131073);
}

TEST(MemoryFigureTest, CountsEachBlockWithItsFourByteHeader) {
  MemoryFigure figure;
  // The four blocks add up to 1124 bytes, far below the threshold, so no call asks for a redraw.
  for (int32_t size : {0, 1, 7, 1100}) EXPECT_FALSE(figure.Add(size));
  EXPECT_EQ(figure.bytes(), 4 + 5 + 11 + 1104);
}

TEST(MemoryFigureTest, SaturatesAtTheLargestInt32) {
  MemoryFigure figure;
  EXPECT_TRUE(figure.Add(INT32_MAX - 4));
  EXPECT_EQ(figure.bytes(), INT32_MAX);
  // The figure no longer moves, so there is nothing new to show.
  EXPECT_FALSE(figure.Add(INT32_MAX - 4));
  EXPECT_EQ(figure.bytes(), INT32_MAX);

  MemoryFigure nearTheTop;
  // With its header this block leaves 100 bytes below the cap. The next counts as 204, but the
  // total moves by just those 100, too little to be shown.
  EXPECT_TRUE(nearTheTop.Add(INT32_MAX - 104));
  EXPECT_FALSE(nearTheTop.Add(200));
  EXPECT_EQ(nearTheTop.bytes(), INT32_MAX);
}

TEST(MemoryFigureTest, CountableSizesLeaveRoomForTheHeader) {
  EXPECT_FALSE(MemoryFigure::CountableSize(INT32_MIN));
  EXPECT_FALSE(MemoryFigure::CountableSize(-1));
  EXPECT_TRUE(MemoryFigure::CountableSize(0));
  EXPECT_TRUE(MemoryFigure::CountableSize(INT32_MAX - 4));
  // With the header this size would come to INT32_MAX + 1.
  EXPECT_FALSE(MemoryFigure::CountableSize(INT32_MAX - 3));
  EXPECT_FALSE(MemoryFigure::CountableSize(INT32_MAX));
}

}  // namespace
