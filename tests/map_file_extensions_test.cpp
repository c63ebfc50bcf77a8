// The map file beyond the fifteen lumps lumo lights: the extension directory
// that other tools append, kept through a relight, and light data larger
// than the fixed table of 1 MiB that lumo once had.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "program_support.h"

namespace {

const char kDroppedColourNote[] = "The map's colour light (RGBLIGHTING) no longer matches its light and was dropped";

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Lumps of another tool's, which lumo must keep by name, bytes and order,
// around the map's colour light, which belongs to the old light.
TEST(MapFileExtensionsTest, KeptLumpsSurviveARelightByteForByte) {
  SKIP_WITHOUT_SHARED_MAP("prefab_spawner.bsp");
  const std::string original = ReadFileBytes(SharedMapPath("prefab_spawner.bsp"));
  const int32_t greyBytes = WordAt(original, LumpLengthField(LUMP_LIGHTING));
  const ExtensionLumpBytes first{"LIGHTINGDIR", std::string(static_cast<size_t>(greyBytes) * 3 + 1, '\x5a')};
  const ExtensionLumpBytes second{"ZZ_NOTES", std::string("made by hand\0\1\2", 15)};
  const std::string extended = WithExtensionDirectory(
      original, {first, {"RGBLIGHTING", std::string(static_cast<size_t>(greyBytes) * 3, '\x40')}, second});

  for (const char* model : {"", "-modern"}) {
    SCOPED_TRACE(*model ? model : "classic");
    const std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/map.bsp", extended);
    std::vector<std::string> arguments;
    if (*model) arguments.push_back(model);
    arguments.push_back("map");
    const ProgramResult result = RunLumo(arguments, dir, {"LUMO_PAUSE=0"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;

    const std::string lit = ReadFileBytes(dir + "/map.bsp");
    for (bool roundedUp : {false, true}) {
      std::vector<ExtensionLumpBytes> found;
      ASSERT_TRUE(ReadExtensionLumps(lit, roundedUp, &found)) << (roundedUp ? "rounded up" : "exactly at the end");
      EXPECT_EQ(found, (std::vector<ExtensionLumpBytes>{first, second}));
    }
    const std::string log = ReadFileBytes(dir + "/map.log");
    EXPECT_TRUE(Holds(log, kDroppedColourNote)) << log;
    EXPECT_TRUE(Holds(log, "Kept from the map's extension directory: \"LIGHTINGDIR\", \"ZZ_NOTES\"\n")) << log;

    PosixDisk disk;
    BspDataPtr again = NewBspData();
    ASSERT_EQ(LoadBSPFile(dir + "/map.bsp", disk, *again).message(), "");
    EXPECT_TRUE(again->colourLightBytes().empty());
    EXPECT_EQ(again->extensionLumps().size(), 2u);
  }
}

TEST(MapFileExtensionsTest, BytesAfterTheLastLumpAreDroppedWithANote) {
  SKIP_WITHOUT_SHARED_MAP("prefab_spawner.bsp");
  const std::string dir = MakeTempDir();
  const std::string original = ReadFileBytes(SharedMapPath("prefab_spawner.bsp"));
  WriteFileBytes(dir + "/map.bsp", original + "left by a tool");
  const ProgramResult result = RunLumo({"map"}, dir, {"LUMO_PAUSE=0"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
  const std::string log = ReadFileBytes(dir + "/map.log");
  EXPECT_TRUE(Holds(log, "14 bytes after the map's last lump begin no extension directory and were dropped\n"))
      << log;
  ExpectSavedLayout(ReadFileBytes(dir + "/map.bsp"));
}

// The light of these maps outgrew the fixed table: pd_change_dest by its old
// lighting lump of 1,816,588 bytes, which lumo replaces with its own, and the
// unlit map under a minimum light and bounced light by its own light data.
TEST(MapFileExtensionsTest, MapsWhoseLightOutgrewTheOldTableLight) {
  struct Case {
    const char* map;
    std::vector<std::string> worldKeys;
    const char* model;
  };
  const Case cases[] = {
      {"pd_change_dest.bsp", {}, ""},
      {"pd_change_dest.bsp", {}, "-modern"},
      // A minimum light gives every face a steady light map: about 1.9 MB.
      {"pd_change_dest_unlit.bsp", {"_bounce", "1", "_minlight", "100"}, "-modern"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.model);
    if (!SharedMapExists(c.map)) continue;
    const std::string dir = MakeTempDir();
    std::vector<std::string> keying = {SharedMapPath(c.map), dir + "/map.bsp"};
    for (size_t i = 0; i + 1 < c.worldKeys.size(); i += 2) {
      keying.insert(keying.end(), {"--world", c.worldKeys[i], c.worldKeys[i + 1]});
    }
    ASSERT_EQ(RunProgram(LUMO_BUILD_DIR "/lumo-addkeys", keying).exitStatus, 0);
    std::vector<std::string> arguments;
    if (*c.model) arguments.push_back(c.model);
    arguments.push_back("map");
    const ProgramResult result = RunLumo(arguments, dir, {"LUMO_PAUSE=0"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;

    PosixDisk disk;
    BspDataPtr lit = NewBspData();
    ASSERT_EQ(LoadBSPFile(dir + "/map.bsp", disk, *lit).message(), "");
    const std::string log = ReadFileBytes(dir + "/map.log");
    EXPECT_TRUE(Holds(log, "Light data size: " + std::to_string(lit->lightDataSize()) + " bytes\n")) << log;
    if (!c.worldKeys.empty()) {
      EXPECT_GT(lit->lightDataSize(), 1 << 20) << "more than the old table held";
    }
    for (int32_t f = 0; f < lit->faceCount; ++f) ASSERT_LT(lit->faces[f].lightOffset, lit->lightDataSize()) << f;
  }
}

}  // namespace
