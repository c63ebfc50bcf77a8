/*
 * Checks how blocks are carved out of a map's lighting table: a block starts at the next multiple
 * of four, and one that would run past the end is refused with the cursor left where it was.
 */
#include "lighting/light_data_store.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "bsp/bsp_data.h"

namespace {

// A store over a map of its own, its cursor cursorOffset bytes in.
struct StoreScene {
  // Must stay declared before store: members are initialized in this order, and the store's
  // pointers lead into this map's table.
  BspDataPtr bsp = NewBspData();
  LightDataStore store = LightDataStoreOver(*bsp);

  explicit StoreScene(int32_t cursorOffset) { store.cursor = store.areaStart + cursorOffset; }

  int64_t Offset(const uint8_t* position) const { return position - store.areaStart; }

  // The offset of a new block of size bytes, which must fit.
  int64_t Reserve(int32_t size) {
    uint8_t* position = nullptr;
    EXPECT_EQ(GetFileSpace(store, size, &position).message(), "");
    return Offset(position);
  }
};

TEST(LightDataStoreTest, ReservationsStartOnFourByteBoundaries) {
  StoreScene skewed(5);
  // From cursor 5 the start is (5 + 3) & ~3 = 8, and 10 bytes from there end at 18.
  EXPECT_EQ(skewed.Reserve(10), 8);
  EXPECT_EQ(skewed.Offset(skewed.store.cursor), 18);

  StoreScene scene(0);
  EXPECT_EQ(scene.store.areaStart, scene.bsp->lightData);
  EXPECT_EQ(LightDataSize(scene.store), 0);
  EXPECT_EQ(scene.Reserve(6), 0);
  // The block before ends at 6, so bytes 6 and 7 are skipped.
  EXPECT_EQ(scene.Reserve(5), 8);
  EXPECT_EQ(scene.Offset(scene.store.cursor), 13) << "the lump ends with the last block, unpadded";
  EXPECT_EQ(LightDataSize(scene.store), 13);
}

TEST(LightDataStoreTest, ReservationMayEndExactlyAtTheEndOfTheArea) {
  struct Case {
    int32_t cursor;
    int32_t size;
    bool fits;
  };
  // These numbers rely on MAX_MAP_LIGHTING being a multiple of 4. Each fitting case fills the
  // table exactly, so one check of the cursor against areaEnd serves them all.
  const Case cases[] = {
      {MAX_MAP_LIGHTING - 16, 16, true},
      {MAX_MAP_LIGHTING - 16, 17, false},
      {MAX_MAP_LIGHTING - 3, 0, true},   // rounds up onto the end itself
      {MAX_MAP_LIGHTING - 3, 1, false},  // the alignment alone pushes it past
      {0, MAX_MAP_LIGHTING, true},
      {0, MAX_MAP_LIGHTING + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " size " << c.size);
    StoreScene scene(c.cursor);
    uint8_t* position = nullptr;
    EXPECT_EQ(GetFileSpace(scene.store, c.size, &position).message(), c.fits ? "" : "GetFileSpace: overrun");
    if (c.fits) {
      EXPECT_EQ(scene.store.cursor, scene.store.areaEnd);
    } else {
      EXPECT_EQ(scene.Offset(scene.store.cursor), c.cursor) << "a refused block takes nothing";
    }
  }
}

}  // namespace
