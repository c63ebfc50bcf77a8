#include "bsp/light_data_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_format.h"

namespace {

// A store over a map of its own, its cursor cursorOffset bytes in.
struct StoreScene {
  BspDataPtr bsp = NewBspData();
  LightDataStore store;

  explicit StoreScene(int32_t cursorOffset, LightDataColour colour = LightDataColour::kGreyOnly) {
    bsp->lightBytes().assign(static_cast<size_t>(cursorOffset), 0);
    store = LightDataStoreOver(*bsp, colour);
    store.cursor = cursorOffset;
  }

  // The offset of a new block of size bytes, which must fit.
  int32_t Reserve(int32_t size) {
    int32_t offset = -1;
    EXPECT_EQ(GetFileSpace(store, size, &offset).message(), "");
    return offset;
  }
};

TEST(LightDataStoreTest, ReservationsStartOnFourByteBoundaries) {
  StoreScene skewed(5);
  EXPECT_EQ(skewed.Reserve(10), 8);
  EXPECT_EQ(skewed.store.cursor, 18);

  StoreScene scene(0);
  EXPECT_EQ(LightDataSize(scene.store), 0);
  EXPECT_EQ(scene.Reserve(6), 0);
  EXPECT_EQ(scene.Reserve(5), 8);
  EXPECT_EQ(scene.store.cursor, 13) << "the lump ends with the last block, unpadded";
  EXPECT_EQ(LightDataSize(scene.store), 13);
  FinishLightData(scene.store);
  EXPECT_EQ(scene.bsp->lightDataSize(), 13);
}

TEST(LightDataStoreTest, ReservationMayEndExactlyAtTheLimit) {
  struct Case {
    int32_t cursor;
    int32_t size;
    bool fits;
  };
  // A small limit stands for the format's, which a test cannot fill.
  constexpr int32_t kLimit = 4096;
  const Case cases[] = {
      {kLimit - 16, 16, true},
      {kLimit - 16, 17, false},
      {kLimit - 3, 0, true},   // rounds up onto the limit itself
      {kLimit - 3, 1, false},  // the alignment alone pushes it past
      {0, kLimit, true},
      {0, kLimit + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " size " << c.size);
    StoreScene scene(c.cursor);
    scene.store.limit = kLimit;
    int32_t offset = -1;
    EXPECT_EQ(GetFileSpace(scene.store, c.size, &offset).message(), c.fits ? "" : "GetFileSpace: overrun");
    if (c.fits) {
      EXPECT_EQ(scene.store.cursor, kLimit);
    } else {
      EXPECT_EQ(scene.store.cursor, c.cursor) << "a refused block takes nothing";
      EXPECT_EQ(scene.bsp->lightDataSize(), c.cursor);
    }
  }
}

TEST(LightDataStoreTest, TheLimitIsTheFormatsOffsetsAndAThirdOfThemWithColour) {
  StoreScene grey(0);
  EXPECT_EQ(grey.store.limit, MAX_MAP_LIGHTING);
  EXPECT_EQ(MAX_MAP_LIGHTING, 2147483647);
  StoreScene colour(0, LightDataColour::kGreyAndColour);
  EXPECT_EQ(colour.store.limit, MAX_MAP_LIGHTING / 3);
}

// The light data grows past what a fixed table held, keeping what was
// stored before it moved.
TEST(LightDataStoreTest, GrowsPastTheOldTableAndKeepsItsBytes) {
  StoreScene scene(0);
  constexpr int32_t kBlock = 4 * 18 * 18;
  int32_t faces = 0;
  while (LightDataSize(scene.store) <= 3 * (1 << 20)) {
    const int32_t offset = scene.Reserve(kBlock);
    ASSERT_EQ(offset, faces * kBlock);
    std::fill_n(GreyLightAt(scene.store, offset), kBlock, static_cast<uint8_t>(faces % 251));
    ++faces;
  }
  FinishLightData(scene.store);
  const std::vector<uint8_t>& light = scene.bsp->lightBytes();
  ASSERT_EQ(light.size(), static_cast<size_t>(faces) * kBlock);
  for (int32_t f = 0; f < faces; ++f) {
    ASSERT_EQ(light[static_cast<size_t>(f) * kBlock], f % 251) << "face " << f;
    ASSERT_EQ(light[static_cast<size_t>(f + 1) * kBlock - 1], f % 251) << "face " << f;
  }
}

// The store writes over the map's old light from its start: the bytes that
// alignment skips keep what lay there, as in a fixed table, and the lump
// ends with the last block. The colour of a skipped byte is its grey in all
// three channels; the old colour light is gone.
TEST(LightDataStoreTest, SkippedBytesKeepTheOldLightAndTakeItsGreyAsTheirColour) {
  for (LightDataColour colour : {LightDataColour::kGreyOnly, LightDataColour::kGreyAndColour}) {
    SCOPED_TRACE(colour == LightDataColour::kGreyOnly ? "grey only" : "with colour");
    BspDataPtr bsp = NewBspData();
    bsp->lightBytes() = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    bsp->colourLightBytes().assign(36, 200);
    LightDataStore store = LightDataStoreOver(*bsp, colour);
    EXPECT_TRUE(bsp->colourLightBytes().empty());
    int32_t first = -1;
    int32_t second = -1;
    ASSERT_TRUE(GetFileSpace(store, 3, &first).ok());
    GreyLightAt(store, first)[0] = 90;
    GreyLightAt(store, first)[1] = 91;
    GreyLightAt(store, first)[2] = 92;
    if (uint8_t* rgb = ColourLightAt(store, first)) {
      for (int i = 0; i < 9; ++i) rgb[i] = static_cast<uint8_t>(i % 3 == 0 ? 90 + i / 3 : 0);
    }
    ASSERT_TRUE(GetFileSpace(store, 2, &second).ok());
    EXPECT_EQ(second, 4);
    GreyLightAt(store, second)[0] = 80;
    GreyLightAt(store, second)[1] = 81;
    FinishLightData(store);
    EXPECT_EQ(bsp->lightBytes(), (std::vector<uint8_t>{90, 91, 92, 4, 80, 81}));
    if (colour == LightDataColour::kGreyOnly) {
      EXPECT_EQ(ColourLightAt(store, 0), nullptr);
      EXPECT_TRUE(bsp->colourLightBytes().empty());
    } else {
      const std::vector<uint8_t> expected = {90, 0, 0, 91, 0, 0, 92, 0, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0};
      EXPECT_EQ(bsp->colourLightBytes(), expected);
    }
  }
}

}  // namespace
