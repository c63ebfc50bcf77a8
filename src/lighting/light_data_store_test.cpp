#include "lighting/light_data_store.h"

#include <gtest/gtest.h>

#include "bsp/bsp_data.h"
#include "fatal_trap_support.h"

namespace {

void ResetStore(int32_t cursorOffset) {
  lightDataStore.areaStart = bspData.lightData;
  lightDataStore.cursor = bspData.lightData + cursorOffset;
  lightDataStore.areaEnd = bspData.lightData + MAX_MAP_LIGHTING;
}

int64_t Offset(const uint8_t* position) { return position - lightDataStore.areaStart; }

TEST(LightDataStoreTest, ReservationsStartOnFourByteBoundaries) {
  ResetStore(5);
  EXPECT_EQ(Offset(GetFileSpace(10)), 8);
  EXPECT_EQ(Offset(lightDataStore.cursor), 18);

  ResetStore(0);
  EXPECT_EQ(Offset(GetFileSpace(6)), 0);
  EXPECT_EQ(Offset(GetFileSpace(5)), 8);
  EXPECT_EQ(Offset(lightDataStore.cursor), 13) << "the lump ends with the last block, unpadded";
}

TEST(LightDataStoreTest, ReservationMayEndExactlyAtTheEndOfTheArea) {
  struct Case {
    int32_t cursor;
    int32_t size;
    bool fits;
  };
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
    ResetStore(c.cursor);
    std::string message = FatalMessageOf([&] { GetFileSpace(c.size); });
    EXPECT_EQ(message, c.fits ? "" : "GetFileSpace: overrun");
    if (c.fits) {
      EXPECT_EQ(lightDataStore.cursor, lightDataStore.areaEnd);
    }
  }
}

}  // namespace
