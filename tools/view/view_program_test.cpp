/*
 * Runs the lumo-view program as a user would and checks its exit status, its two output streams
 * and the picture it writes. Some tests count the pixels of a picture by colour; others build a
 * small scene or alter bytes of a map file first, then compare what the program reports. Status
 * 255 stands for bad usage, 1 for a map or request that cannot be drawn, and 0 for a written
 * picture or the help text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "bsp/bsp_format.h"
#include "program_support.h"
#include "shading.h"
#include "view_png_read.h"
#include "view_scene_map.h"

namespace {

ProgramResult RunView(const std::vector<std::string>& arguments) { return RunProgram(LUMO_VIEW_BINARY, arguments); }

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// memcpy copes with any offset, aligned or not. The bytes are taken in the machine's own order,
// and offset + 4 must lie within the string.
int32_t ReadInt32(const std::string& bytes, size_t offset) {
  int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void WriteInt32(std::string& bytes, size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }

// Where a lump's bytes start in the file.
size_t LumpStart(const std::string& bytes, int lump) { return static_cast<size_t>(ReadInt32(bytes, 4 + 8 * lump)); }

TEST(ViewProgram, HelpAndBadOptions) {
  ProgramResult help = RunView({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // rfind with start 0 can match at the beginning alone, so this is a starts-with test that does
  // not search the rest.
  EXPECT_EQ(help.standardOutput.rfind("usage: lumo-view MAP.bsp OUT.png [options]\n", 0), 0u);
  EXPECT_EQ(help.standardError, "");

  ProgramResult bad = RunView({"map.bsp", "out.png", "--bogus"});
  EXPECT_EQ(bad.exitStatus, 255);
  EXPECT_EQ(bad.standardOutput, "");
  EXPECT_EQ(bad.standardError.rfind("lumo-view: unknown option --bogus\nusage: lumo-view", 0), 0u)
      << bad.standardError;
}

TEST(ViewProgram, APictureNameWithoutPngIsRefusedBeforeAnyMapIsRead) {
  std::string dir = MakeTempDir();
  // Two maps without --diff: the second must not become the picture.
  const std::string second = dir + "/second.bsp";
  WriteFileBytes(second, "a map");
  // The first map does not exist: had maps been read before the name was checked, the run would
  // end with status 1 instead of 255.
  ProgramResult result = RunView({dir + "/absent.bsp", second});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.standardOutput, "");
  const std::string reason = "lumo-view: the picture's name must end in .png: " + second + "\n";
  EXPECT_EQ(result.standardError.rfind(reason + "usage: lumo-view ", 0), 0u) << result.standardError;
  EXPECT_EQ(ReadFileBytes(second), "a map");
}

TEST(ViewProgram, DamagedOrMissingMapEndsWithStatusOneAndNoPicture) {
  std::string dir = MakeTempDir();
  // Forty bytes end inside the lump table, whose entry for lump 7 begins at 4 + 8 * 7 = 60.
  WriteFileBytes(dir + "/short.bsp", std::string(40, '\0'));
  for (const std::string& map : {dir + "/short.bsp", dir + "/absent.bsp"}) {
    ProgramResult result = RunView({map, dir + "/out.png"});
    EXPECT_EQ(result.exitStatus, 1) << map;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError.rfind("lumo-view: ", 0), 0u) << result.standardError;
    // One newline means one line of reason, without the usage text that follows a bad option.
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1) << result.standardError;
    EXPECT_FALSE(FileExists(dir + "/out.png"));
  }
}

TEST(ViewProgram, DrawsARealMapAtTheRequestedSize) {
  SKIP_WITHOUT_SHARED_MAP("prefab_shadows.bsp");
  std::string dir = MakeTempDir();
  for (const char* view : {"", "--top"}) {
    std::vector<std::string> arguments = {SharedMapPath("prefab_shadows.bsp"), dir + "/view.png", "--size",
                                          "160x100"};
    // An empty argument would count as a third file name and be refused, so the default view adds
    // nothing.
    if (*view) arguments.push_back(view);
    ProgramResult result = RunView(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    EXPECT_EQ(result.standardOutput, "Wrote " + dir + "/view.png (160x100)\n");
    ReadBackPng picture = ReadPngFile(dir + "/view.png");
    ASSERT_TRUE(picture.ok) << picture.message;
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.height, 100);
    // Some of the world is seen, and it is lit: grey pixels, not only the
    // background and the tints.
    int grey = 0;
    for (int y = 0; y < 100; y++) {
      for (int x = 0; x < 160; x++) {
        const uint8_t* pixel = picture.Pixel(x, y);
        // Black is left out, since faces without light data are drawn black here too.
        if (pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[0] > 0) grey++;
      }
    }
    EXPECT_GT(grey, 160 * 100 / 10) << view;
  }
}

// A map that carries colour light (pd_heal's is cyan) is drawn in its
// colour, and with --grey in grey: apart from the background and the tints,
// the lit pixels are then grey.
TEST(ViewProgram, AMapWithColourLightIsDrawnInColourUnlessGreyIsAsked) {
  const char kMap[] = "../calibration/pd_heal.bsp";
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::string dir = MakeTempDir();
  // Both rounds write the same view.png; the status check before reading keeps a failed second run
  // from being judged by the first picture.
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "--grey" : "in colour");
    std::vector<std::string> arguments = {SharedMapPath(kMap), dir + "/view.png", "--size", "160x100"};
    if (grey) arguments.push_back("--grey");
    ProgramResult result = RunView(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    ReadBackPng picture = ReadPngFile(dir + "/view.png");
    ASSERT_TRUE(picture.ok) << picture.message;
    int cyan = 0;
    int coloured = 0;
    for (int y = 0; y < 100; y++) {
      for (int x = 0; x < 160; x++) {
        const uint8_t* pixel = picture.Pixel(x, y);
        const Rgb rgb{pixel[0], pixel[1], pixel[2]};
        auto is = [&](Rgb tint) { return rgb.red == tint.red && rgb.green == tint.green && rgb.blue == tint.blue; };
        // UNLIT_TINT needs no exception: without --mark-unlit such faces are black, which counts
        // as neither coloured nor cyan.
        if (is(BACKGROUND_COLOR) || is(SPECIAL_TINT)) continue;
        if (rgb.red != rgb.green || rgb.green != rgb.blue) coloured++;
        if (rgb.green > rgb.red && rgb.blue > rgb.red) cyan++;
      }
    }
    if (grey) {
      EXPECT_EQ(coloured, 0);
    } else {
      // More than a quarter of the picture, 4000 pixels, must be cyan; a check for colour alone
      // would still pass with red and blue swapped.
      EXPECT_GT(cyan, 160 * 100 / 4);
    }
  }
}

// From above, the inner sides of a sky volume's floor and walls turn toward
// the camera and hid the rooms below until faces that look into sky or
// solid were left out: with them, the tints outnumber the lit grey ten to
// one or more on both maps. (pd_start's lit part stands on a sky floor that the
// overview, fitted to the lit part, shows a good deal of, so the lit grey
// is only half as much again as the tints there.)
TEST(ViewProgram, TopViewOfASkyMapShowsTheLitRoomsMoreThanTints) {
  SKIP_WITHOUT_SHARED_MAP("pd_keys.bsp");
  SKIP_WITHOUT_SHARED_MAP("pd_start.bsp");
  std::string dir = MakeTempDir();
  for (const char* map : {"pd_keys.bsp", "pd_start.bsp"}) {
    ProgramResult result =
        RunView({SharedMapPath(map), dir + "/top.png", "--top", "--size", "160x120", "--mark-unlit"});
    ASSERT_EQ(result.exitStatus, 0) << map << ": " << result.standardError;
    ReadBackPng picture = ReadPngFile(dir + "/top.png");
    ASSERT_TRUE(picture.ok) << picture.message;
    int grey = 0, tinted = 0;
    for (int y = 0; y < 120; y++) {
      for (int x = 0; x < 160; x++) {
        const uint8_t* pixel = picture.Pixel(x, y);
        // Black also counts as grey. With --mark-unlit it can come from a lit face with light 0
        // but not from a face without light data, so unlit rooms do not swell the count.
        grey += pixel[0] == pixel[1] && pixel[1] == pixel[2];
        // These numbers are SPECIAL_TINT and UNLIT_TINT from shading.h and must follow them.
        tinted += (pixel[0] == 0 && pixel[1] == 112 && pixel[2] == 128) ||
                  (pixel[0] == 128 && pixel[1] == 32 && pixel[2] == 128);
      }
    }
    // Asks for more than 960 of the 19200 pixels, so that a picture of almost nothing but
    // background cannot pass on the comparison below.
    EXPECT_GT(grey, 160 * 120 / 20) << map;
    EXPECT_GT(grey, tinted) << map << ": " << grey << " grey, " << tinted << " tinted";
  }
}

bool IsColor(const uint8_t* pixel, Rgb color) {
  return pixel[0] == color.red && pixel[1] == color.green && pixel[2] == color.blue;
}

// The first picture a newcomer draws. A face without light data is black in
// play, and so in the picture; only --mark-unlit gives it the marker colour,
// and that is all the option changes.
TEST(ViewProgram, TheDemoShowsFacesWithoutLightDataBlackUnlessAskedToMarkThem) {
  std::string dir = MakeTempDir();
  std::string map = BuildNamedSceneMap(dir, "demo", ReadFileBytes(LUMO_SOURCE_DIR "/examples/demo.scene"), true);
  for (const char* view : {"", "--top"}) {
    std::vector<std::string> arguments = {map, dir + "/plain.png", "--size", "320x240"};
    if (*view) arguments.push_back(view);
    ASSERT_EQ(RunView(arguments).exitStatus, 0) << view;
    // Slot 1 is the output name. The second run keeps the other arguments and adds one option, so
    // a difference in the pictures comes from that option.
    arguments[1] = dir + "/marked.png";
    arguments.push_back("--mark-unlit");
    ASSERT_EQ(RunView(arguments).exitStatus, 0) << view;
    ReadBackPng plain = ReadPngFile(dir + "/plain.png");
    ReadBackPng marked = ReadPngFile(dir + "/marked.png");
    ASSERT_TRUE(plain.ok && marked.ok) << plain.message << marked.message;

    int markerInPlain = 0, markerInMarked = 0, markedButNotBlack = 0, otherwiseDifferent = 0;
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        const uint8_t* inPlain = plain.Pixel(x, y);
        const uint8_t* inMarked = marked.Pixel(x, y);
        markerInPlain += IsColor(inPlain, UNLIT_TINT);
        if (IsColor(inMarked, UNLIT_TINT)) {
          markerInMarked++;
          // Where the marker appears, the plain picture must be black, neither background nor
          // special tint.
          markedButNotBlack += !IsColor(inPlain, {0, 0, 0});
        } else {
          otherwiseDifferent += std::memcmp(inPlain, inMarked, 3) != 0;
        }
      }
    }
    // These three zeros would also hold if no face were marked at all; the last check, for more
    // than 384 of the 76800 pixels, rules that out.
    EXPECT_EQ(markerInPlain, 0) << view;
    EXPECT_EQ(markedButNotBlack, 0) << view;
    EXPECT_EQ(otherwiseDifferent, 0) << view;
    // Both views see faces that no light reaches: the middle room's walls from
    // above, and one of them through the doorway from the start.
    EXPECT_GT(markerInMarked, 320 * 240 / 200) << view;
  }
}

// A picture in which none of the light asked for can appear is a failure.
TEST(ViewProgram, AStyleThatNoFaceHasFailsWithoutAPicture) {
  std::string dir = MakeTempDir();
  const std::string map = dir + "/styled.bsp";
  // The single light has style 5, so no face should get light maps of style 0, which the failing
  // cases below ask for.
  WriteFileBytes(dir + "/styled.scene", "world 0 0 0 256 256 256\nlight 128 128 128 300 style 5\n");
  ProgramResult built = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {dir + "/styled.scene", map});
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
  ASSERT_EQ(RunLumo({map}).exitStatus, 0);

  // The same map with a style that exists must work, so the failures below come from the style and
  // not from the map.
  ProgramResult present = RunView({map, dir + "/five.png", "--style", "5", "--size", "16x12"});
  EXPECT_EQ(present.exitStatus, 0) << present.standardError;
  EXPECT_EQ(present.standardError, "");
  EXPECT_TRUE(FileExists(dir + "/five.png"));

  struct Case {
    std::vector<std::string> arguments;
    std::string maps;
  };
  const Case cases[] = {
      {{map, dir + "/none.png"}, map},
      {{"--diff", map, map, dir + "/none.png"}, map + " and " + map},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--style", "0", "--size", "16x12"});
    ProgramResult absent = RunView(arguments);
    // Style 0 is within the range the parser accepts, so this is status 1, without usage text, and
    // not 255.
    EXPECT_EQ(absent.exitStatus, 1) << c.maps;
    EXPECT_EQ(absent.standardError, "lumo-view: " + c.maps + ": no face of the world has light style 0\n");
    EXPECT_EQ(absent.standardOutput, "");
    EXPECT_FALSE(FileExists(dir + "/none.png")) << c.maps;
  }
}

TEST(ViewProgram, MapWithEmptiedLightingIsDrawnInTheTintWithANote) {
  SKIP_WITHOUT_SHARED_MAP("pd_change_dest_unlit.bsp");
  std::string dir = MakeTempDir();
  ProgramResult result = RunView(
      {SharedMapPath("pd_change_dest_unlit.bsp"), dir + "/unlit.png", "--size", "80x60", "--top", "--mark-unlit"});
  // Light offsets beyond the light data earn a note on standard error but do not stop the drawing.
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
  EXPECT_NE(result.standardError.find("pd_change_dest_unlit.bsp: "), std::string::npos) << result.standardError;
  EXPECT_NE(result.standardError.find("faces have light maps outside the 0 bytes of light data"), std::string::npos);
  ReadBackPng picture = ReadPngFile(dir + "/unlit.png");
  ASSERT_TRUE(picture.ok) << picture.message;
  int tinted = 0, grey = 0;
  for (int y = 0; y < 60; y++) {
    for (int x = 0; x < 80; x++) {
      const uint8_t* pixel = picture.Pixel(x, y);
      tinted += pixel[0] == 128 && pixel[1] == 32 && pixel[2] == 128;
      grey += pixel[0] == pixel[1] && pixel[1] == pixel[2];
    }
  }
  EXPECT_GT(tinted, 80 * 60 / 10);
  // The background has unequal channels and unlit faces are marked, so a single grey pixel would
  // mean a face drawn from light that is not there.
  EXPECT_EQ(grey, 0);
}

// The map with one byte of one face's light map changed.
std::string CopyWithOneLuxelChanged(const std::string& dir) {
  std::string bytes = ReadFileBytes(SharedMapPath("prefab_shadows.bsp"));
  // The lump table starts at byte 4 and holds an offset and a length, 4 bytes each, per lump.
  // Faces are lump 7, so their offset is at 60 and their length at 64; light data is lump 8, with
  // its offset at 68.
  int32_t facesOffset = ReadInt32(bytes, 4 + 8 * 7);
  int32_t faceCount = ReadInt32(bytes, 4 + 8 * 7 + 4) / 20;
  int32_t lightingOffset = ReadInt32(bytes, 4 + 8 * 8);
  for (int32_t i = 0; i < faceCount; i++) {
    int32_t lightOffset = ReadInt32(bytes, facesOffset + 20 * i + 16);
    // A negative offset marks a face without light data; adding it would change a byte before the
    // light data.
    if (lightOffset < 0) continue;
    // Flipping one bit is sure to change the byte, here by 32 up or down: 10 becomes 42 and 42
    // becomes 10. The return below keeps it to one byte.
    bytes[lightingOffset + lightOffset] ^= 0x20;
    WriteFileBytes(dir + "/changed.bsp", bytes);
    return dir + "/changed.bsp";
  }
  ADD_FAILURE() << "no face with light data";
  return "";
}

TEST(ViewProgram, DiffCountsChangedLuxelsAndRefusesOtherGeometry) {
  SKIP_WITHOUT_SHARED_MAP("prefab_shadows.bsp");
  SKIP_WITHOUT_SHARED_MAP("prefab_spawner.bsp");
  std::string dir = MakeTempDir();
  std::string map = SharedMapPath("prefab_shadows.bsp");
  ProgramResult same = RunView({"--diff", map, map, dir + "/same.png", "--size", "80x60"});
  ASSERT_EQ(same.exitStatus, 0) << same.standardOutput;
  EXPECT_EQ(same.standardOutput, "0 faces differ, 0 luxels differ\nWrote " + dir + "/same.png (80x60)\n");

  std::string changed = CopyWithOneLuxelChanged(dir);
  ProgramResult one = RunView({"--diff", map, changed, dir + "/one.png", "--size", "80x60"});
  ASSERT_EQ(one.exitStatus, 0) << one.standardOutput;
  EXPECT_EQ(one.standardOutput.rfind("1 faces differ, 1 luxels differ\n", 0), 0u) << one.standardOutput;
  EXPECT_TRUE(ReadPngFile(dir + "/one.png").ok);

  ProgramResult other = RunView({"--diff", map, SharedMapPath("prefab_spawner.bsp"), dir + "/other.png"});
  EXPECT_EQ(other.exitStatus, 1);
  EXPECT_NE(other.standardError.find(" differ in their planes: --diff compares two lightings of the same geometry"),
            std::string::npos)
      << other.standardError;
  EXPECT_FALSE(FileExists(dir + "/other.png"));
}

TEST(ViewProgram, DiffNamesTheFirstTableOfDifferentGeometry) {
  SKIP_WITHOUT_SHARED_MAP("prefab_shadows.bsp");
  std::string dir = MakeTempDir();
  std::string map = SharedMapPath("prefab_shadows.bsp");
  const std::string original = ReadFileBytes(map);
  // The low byte of a texture offset, of a vertex's x, and a face's light offset.
  const size_t textureOffset = LumpStart(original, LUMP_TEXINFO) + 12;
  // A vertex begins with x, so the first byte of the lump is its low byte. Flipping the lowest bit
  // moves x by the least step a float has, so the geometry check must be exact to notice it.
  const size_t vertexX = LumpStart(original, LUMP_VERTEXES);
  const size_t lightOffset = LumpStart(original, LUMP_FACES) + 16;
  struct Case {
    const char* what;
    std::vector<size_t> flippedBytes;
    bool unlit;  // face 0 loses its light data
    const char* table;  // null: the same geometry
  };
  // The second case changes both tables and expects vertexes, which fixes the order of comparison:
  // vertexes come before texinfo, whatever the order of the flips.
  const Case cases[] = {
      {"a texture offset", {textureOffset}, false, "texinfo"},
      {"a vertex and a texture offset", {textureOffset, vertexX}, false, "vertexes"},
      {"a face's light offset", {}, true, nullptr},
  };
  for (const Case& c : cases) {
    std::string bytes = original;
    for (size_t offset : c.flippedBytes) bytes[offset] ^= 1;
    // This shows up as a difference just because face 0 has light data in the original map;
    // otherwise the run would report 0 faces.
    if (c.unlit) WriteInt32(bytes, lightOffset, -1);
    std::string changed = dir + "/changed.bsp";
    WriteFileBytes(changed, bytes);
    ProgramResult result = RunView({"--diff", map, changed, dir + "/diff.png", "--size", "16x12"});
    if (!c.table) {
      EXPECT_EQ(result.exitStatus, 0) << c.what << ": " << result.standardError;
      // How many luxels face 0 has depends on the map, so the text is checked up to that count.
      EXPECT_EQ(result.standardOutput.rfind("1 faces differ, ", 0), 0u) << c.what << ": " << result.standardOutput;
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1) << c.what;
    EXPECT_EQ(result.standardError, "lumo-view: " + map + " and " + changed + " differ in their " + c.table +
                                        ": --diff compares two lightings of the same geometry\n")
        << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
  }
}

}  // namespace
