/*
 * Checks the map loader and saver on real maps from the shared folder. LoadBSPFile fills a
 * BspData, SaveBSPFile writes it out again, and both results are held against lumps taken from the
 * raw bytes of the map. Altered and saved maps go to a temporary folder, so the shared ones are
 * only read. Each test skips when the folder or map it names is missing.
 */
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "program_support.h"

namespace {

// The maps that lumo must load: every version-29 map of the shared folder but
// the one whose lighting lump is too large for its table.
std::vector<std::string> LoadableMaps() {
  std::vector<std::string> names;
  DIR* dir = opendir(SharedMapPath("").c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The length test must come first: for a short name such as "..", size() - 4 would wrap around
    // and substr would throw.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".bsp" || name == "pd_change_dest.bsp") continue;
    std::string bytes = ReadFileBytes(SharedMapPath(name));
    if (bytes.size() >= 4 && WordAt(bytes, 0) == BSP_VERSION) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting keeps the order of the maps the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BspMapsTest, EveryRealMapComesBackByteForByte) {
  SKIP_WITHOUT_SHARED_MAP("");
  std::vector<std::string> maps = LoadableMaps();
  // The shared folder holds eight such maps, pd_change_dest_unlit.bsp among them.
  EXPECT_EQ(maps.size(), 8u);
  EXPECT_NE(std::find(maps.begin(), maps.end(), "pd_change_dest_unlit.bsp"), maps.end());
  std::string dir = MakeTempDir();
  for (const std::string& name : maps) {
    SCOPED_TRACE(name);
    std::string original = ReadFileBytes(SharedMapPath(name));
    LumpBytes lumps = LumpsOfFile(original);

    PosixDisk disk;
    BspDataPtr loaded = NewBspData();
    ASSERT_EQ(LoadBSPFile(SharedMapPath(name), disk, *loaded).message(), "");
    ExpectTablesHold(*loaded, lumps);
    std::string copy = dir + "/" + name;
    ASSERT_EQ(SaveBSPFile(*loaded, copy, disk).message(), "");

    std::string saved = ReadFileBytes(copy);
    ExpectSavedLayout(saved);
    LumpBytes written = LumpsOfFile(saved);
    // Lumps are compared by content, so their offsets may differ from the original's. EXPECT_TRUE
    // keeps gtest from printing whole binary lumps on a mismatch.
    for (int lump = 0; lump < LUMP_COUNT; ++lump) {
      EXPECT_TRUE(written[lump] == lumps[lump]) << "lump " << lump << " changed";
    }

    // A fresh BspData, so that nothing left from the first load can stand in for data the saved
    // copy lacks.
    BspDataPtr reloaded = NewBspData();
    ASSERT_EQ(LoadBSPFile(copy, disk, *reloaded).message(), "");
    ExpectTablesHold(*reloaded, lumps);
  }
}

TEST(BspMapsTest, RefusesARealMapOfAnotherVersion) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  std::string path = CopyFileTo(SharedMapPath("brick01.bsp"), MakeTempDir(), "old.bsp");
  std::string bytes = ReadFileBytes(path);
  // Word 0 is the version, the same word LoadableMaps compares with BSP_VERSION.
  PutWord(bytes, 0, 30);
  WriteFileBytes(path, bytes);
  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  EXPECT_EQ(LoadBSPFile(path, disk, *bsp).message(), path + " is version 30, not 29");
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_TRUE(AllCountsZero(*bsp));
}

// Its old lighting lump of 1,816,588 bytes is more than the fixed table of
// 1 MiB that lumo once had.
TEST(BspMapsTest, LoadsALightingLumpLargerThanTheOldTable) {
  SKIP_WITHOUT_SHARED_MAP("pd_change_dest.bsp");
  std::string path = SharedMapPath("pd_change_dest.bsp");
  std::string before = ReadFileBytes(path);
  PosixDisk disk;
  BspDataPtr bsp = NewBspData();
  ASSERT_EQ(LoadBSPFile(path, disk, *bsp).message(), "");
  // Offset and length come from the raw header, so the expected bytes do not depend on the loader
  // under test.
  const int32_t offset = WordAt(before, LumpOffsetField(LUMP_LIGHTING));
  const int32_t length = WordAt(before, LumpLengthField(LUMP_LIGHTING));
  EXPECT_EQ(length, 1816588);
  ASSERT_EQ(bsp->lightDataSize(), length);
  EXPECT_TRUE(std::string(bsp->lightBytes().begin(), bsp->lightBytes().end()) == before.substr(offset, length));
}

}  // namespace
