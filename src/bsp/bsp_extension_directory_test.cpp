/*
 * Exercises the extension directory through whole loads and saves of a tiny map. Each test builds
 * the bytes of a file, usually attaches a directory or stray bytes, and loads it from disk through
 * the fixture. It then compares the tables, the error message or the bytes of a new save with what
 * it expects. The loaded tables stay in the fixture, so a test can change them between a load and
 * a save.
 */
#include "bsp/bsp_extension_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "program_support.h"

namespace {

// The fixtures keep bytes in strings and the tables keep them in vectors. Both conversions go by
// range, so zero bytes inside the data survive.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> Vector(const std::string& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

// The tiny map's lighting lump is 5 bytes; its colour is three for each.
const std::string kColour("\x10\x00\x00\x00\x20\x00\x00\x00\x30\x40\x40\x40\x50\x00\x50", 15);
const ExtensionLumpBytes kColourLump{"RGBLIGHTING", kColour};
const ExtensionLumpBytes kOtherLump{"LIGHTINGDIR", "other tool"};
// A lump without bytes must still keep its name and its place in the directory.
const ExtensionLumpBytes kEmptyLump{"EMPTY", ""};

// LoadBytes has to come before Saved or any use of bsp_, which is null until the first load.
class ExtensionDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = MakeTempDir() + "/map.bsp"; }

  // Loads bytes from a file into fresh tables and returns the error message,
  // "" when none; a load never changes the file.
  std::string LoadBytes(const std::string& bytes) {
    // LoadBSPFile needs fresh tables, and a test may load several files in turn: nothing of one
    // load may show up in the next.
    bsp_ = NewBspData();
    WriteFileBytes(path_, bytes);
    Status status = LoadBSPFile(path_, disk_, *bsp_);
    EXPECT_EQ(ReadFileBytes(path_), bytes) << "the load changed the map";
    return status.message();
  }

  std::string Saved() {
    std::vector<uint8_t> bytes;
    // A failed save is reported without ending the test, so the caller still gets a string to
    // compare.
    EXPECT_EQ(BSPFileBytes(*bsp_, &bytes).message(), "");
    return Bytes(bytes);
  }

  PosixDisk disk_;
  BspDataPtr bsp_;
  std::string path_;
};

// The textures lump, written last, is 15 bytes long: its recorded length
// takes the padding, so that readers who round its end up to 4 and readers
// who do not both find the directory.
TEST_F(ExtensionDirectoryTest, LumoWritesADirectoryThatEveryReaderFinds) {
  const LumpBytes lumps = TinyMapLumps();
  // The test depends on this remainder: at a multiple of 4 there would be no padding to record,
  // and both kinds of reader would look at the same byte anyway.
  ASSERT_EQ(lumps[LUMP_TEXTURES].size() % 4, 3u);
  ASSERT_EQ(LoadBytes(BuildBspFile(lumps)), "");
  bsp_->colourLightBytes() = Vector(kColour);
  bsp_->extensionLumps() = {{kOtherLump.name, Vector(kOtherLump.bytes)}, {kEmptyLump.name, {}}};
  const std::string file = Saved();

  // 15 bytes of data and one of padding. With 16 recorded, the lump's end and that end rounded up
  // are the same place.
  EXPECT_EQ(WordAt(file, LumpLengthField(LUMP_TEXTURES)), 16);
  EXPECT_EQ(LumpsOfFile(file)[LUMP_TEXTURES], lumps[LUMP_TEXTURES] + '\0');
  for (bool roundedUp : {false, true}) {
    SCOPED_TRACE(roundedUp ? "rounded up" : "exactly at the end");
    std::vector<ExtensionLumpBytes> found;
    ASSERT_TRUE(ReadExtensionLumps(file, roundedUp, &found));
    // The colour light comes first, then the other lumps in the order they have in the tables.
    EXPECT_EQ(found, (std::vector<ExtensionLumpBytes>{kColourLump, kOtherLump, kEmptyLump}));
    for (const ExtensionLumpBytes& lump : found) EXPECT_EQ(lump.offset % 4, 0) << lump.name;
  }
  EXPECT_EQ(file.size() % 4, 0u);

  // Reads the saved file back: the colour must land in its own table and not among the extension
  // lumps, which is why two are expected below and not three.
  ASSERT_EQ(LoadBytes(file), "");
  EXPECT_EQ(Bytes(bsp_->colourLightBytes()), kColour);
  EXPECT_TRUE(bsp_->growing->loadedColourLight);
  ASSERT_EQ(bsp_->extensionLumps().size(), 2u);
  EXPECT_EQ(bsp_->extensionLumps()[0].name, kOtherLump.name);
  EXPECT_EQ(Bytes(bsp_->extensionLumps()[0].bytes), kOtherLump.bytes);
  EXPECT_EQ(bsp_->extensionLumps()[1].name, kEmptyLump.name);
  EXPECT_EQ(bsp_->growing->droppedTrailingBytes, 0);
  EXPECT_EQ(Saved(), file) << "a second save gives the same file";
}

// What the directory cannot hold is refused before a byte is written.
TEST_F(ExtensionDirectoryTest, TheSaveRefusesLumpsTheDirectoryCannotHold) {
  ASSERT_EQ(LoadBytes(BuildBspFile(TinyMapLumps())), "");
  // One byte short of the 15 that the 5 grey bytes call for.
  bsp_->colourLightBytes().assign(14, 1);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(BSPFileBytes(*bsp_, &bytes).message(),
            "SaveBSPFile: the colour light holds 14 bytes, not three for each of the 5 of the lighting");
  // The colour is emptied first, or its error would be reported again in place of the one about
  // the name.
  bsp_->colourLightBytes().clear();
  // 24 characters fill the name field and leave no room for the ending zero byte.
  bsp_->extensionLumps().push_back({std::string(24, 'L'), {1}});
  EXPECT_EQ(BSPFileBytes(*bsp_, &bytes).message(),
            "SaveBSPFile: the extension lump \"" + std::string(24, 'L') + "\" has a name longer than 23 bytes");
  // 23 characters and the zero byte fill the field exactly, so this is the longest name that is
  // accepted.
  bsp_->extensionLumps().back().name.resize(23);
  EXPECT_EQ(BSPFileBytes(*bsp_, &bytes).message(), "");
}

TEST_F(ExtensionDirectoryTest, WithoutExtensionLumpsNoDirectoryIsWritten) {
  const std::string plain = BuildBspFile(TinyMapLumps());
  ASSERT_EQ(LoadBytes(WithExtensionDirectory(plain, {kColourLump})), "");
  // The colour was the only extension lump, so emptying it leaves nothing for a directory to list.
  bsp_->colourLightBytes().clear();
  const std::string file = Saved();
  ExpectSavedLayout(file);
  // The length stays at the 15 bytes of data: the padding is not recorded when no directory
  // follows.
  EXPECT_EQ(WordAt(file, LumpLengthField(LUMP_TEXTURES)), 15);
  std::vector<ExtensionLumpBytes> found;
  EXPECT_FALSE(ReadExtensionLumps(file, true, &found));
}

// Other writers put the directory right at the end of the last lump or at
// that end rounded up to 4; the loader reads both.
TEST_F(ExtensionDirectoryTest, ReadsADirectoryAtTheLastLumpsEndOrRoundedUp) {
  // The visibility lump of 3 bytes moved last: the file's lumps end 1 byte
  // short of a multiple of 4.
  const std::string plain = WithLumpMovedToTheEnd(BuildBspFile(TinyMapLumps()), LUMP_VISIBILITY);
  // Only an unaligned end makes the two places differ, here by one byte; otherwise both rounds of
  // the loop would test the same file.
  ASSERT_EQ(plain.size() % 4, 3u);
  for (bool roundedUp : {false, true}) {
    SCOPED_TRACE(roundedUp ? "rounded up" : "exactly at the end");
    // The colour lump stands second here, so the loader has to find it by its name and not by its
    // position.
    ASSERT_EQ(LoadBytes(WithExtensionDirectory(plain, {kOtherLump, kColourLump}, roundedUp)), "");
    EXPECT_EQ(Bytes(bsp_->colourLightBytes()), kColour);
    ASSERT_EQ(bsp_->extensionLumps().size(), 1u);
    EXPECT_EQ(Bytes(bsp_->extensionLumps()[0].bytes), kOtherLump.bytes);
    // The lump just before the directory keeps its own length; neither padding nor directory bytes
    // are counted into it.
    EXPECT_EQ(bsp_->visDataSize, 3);
    EXPECT_EQ(bsp_->growing->droppedTrailingBytes, 0);
  }
}

// Bytes after the last lump that begin no directory are counted for the
// note that they are dropped; the zero padding to a multiple of 4 is not.
TEST_F(ExtensionDirectoryTest, CountsTheBytesAfterTheLastLumpThatAreNoDirectory) {
  const std::string aligned = BuildBspFile(TinyMapLumps());
  const std::string unaligned = WithLumpMovedToTheEnd(aligned, LUMP_VISIBILITY);
  struct Case {
    const char* name;
    std::string file;
    int64_t dropped;
  };
  // The unaligned file ends one byte short of a multiple of 4. A zero there is skipped, so "more
  // junk" counts 9; with "xyz" the x stands in that place and is not zero, so all 3 count. "BSP"
  // is one byte short of the magic and is therefore counted as stray bytes.
  const Case cases[] = {
      {"nothing after the lumps", aligned, 0},
      {"bytes after an aligned end", aligned + "junk!", 5},
      {"only the zero padding", unaligned + '\0', 0},
      {"zero padding, then bytes", unaligned + '\0' + "more junk", 9},
      {"bytes where the padding would be", unaligned + "xyz", 3},
      {"a directory's name without the rest", aligned + "BSP", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stray bytes are no error: the load succeeds and merely counts them.
    ASSERT_EQ(LoadBytes(c.file), "");
    EXPECT_EQ(bsp_->growing->droppedTrailingBytes, c.dropped);
    EXPECT_TRUE(bsp_->extensionLumps().empty());
    EXPECT_FALSE(bsp_->growing->loadedColourLight);
  }
}

TEST_F(ExtensionDirectoryTest, RefusesADirectoryThatDoesNotFitTheFile) {
  const std::string plain = BuildBspFile(TinyMapLumps());
  const std::string good = WithExtensionDirectory(plain, {kColourLump, kOtherLump});
  const size_t at = plain.size();  // the directory
  const size_t first = at + 8;     // its first entry: name, offset, length
  // An entry is 32 bytes: the name, then the offset at 24 and the length at 28. The cases below
  // patch those fields by these distances.
  const size_t second = first + 32;
  const int32_t end = static_cast<int32_t>(good.size());
  const int32_t colourAt = WordAt(good, first + 24);
  // The undamaged file must load, so that each error below comes from its own damage.
  ASSERT_EQ(LoadBytes(good), "");

  struct Case {
    const char* name;
    // Changes a copy of the good file in place. The lambdas refer to the positions above, which
    // hold for that file only.
    std::function<void(std::string&)> damage;
    std::string message;
  };
  // The size in this message is that of the good file, so it suits only damage that keeps the
  // length.
  const std::string outside = " lies outside the file of " + std::to_string(end) + " bytes";
  // Each case breaks one rule and expects the whole message. The cut leaves 6 of the 8 head bytes.
  // The directory spans 72 bytes, 8 and twice 32. The lump past the end gets a length that puts
  // its end 11 bytes behind the file's. The overlapping lump of 10 bytes starts 4 into the
  // colour's 15, so it ends at 14. The name that is put in twice brings its own zero byte, hence
  // the explicit length of 12.
  const std::vector<Case> cases = {
      {"cut before its count", [&](std::string& f) { f.resize(at + 6); },
       "LoadBSPFile: the extension directory at byte " + std::to_string(at) + " is cut off before its lump count"},
      {"a negative count", [&](std::string& f) { PutWord(f, at + 4, -1); },
       "LoadBSPFile: the extension directory at byte " + std::to_string(at) + " counts -1 lumps, which the " +
           std::to_string(end - at - 8) + " bytes after it cannot hold"},
      {"a count past the file", [&](std::string& f) { PutWord(f, at + 4, 1000); },
       "LoadBSPFile: the extension directory at byte " + std::to_string(at) + " counts 1000 lumps, which the " +
           std::to_string(end - at - 8) + " bytes after it cannot hold"},
      {"a negative offset", [&](std::string& f) { PutWord(f, second + 24, -4); },
       "LoadBSPFile: extension lump \"LIGHTINGDIR\" at offset -4 with length 10" + outside},
      {"a negative length", [&](std::string& f) { PutWord(f, second + 28, -1); },
       "LoadBSPFile: extension lump \"LIGHTINGDIR\" at offset " + std::to_string(WordAt(good, second + 24)) +
           " with length -1" + outside},
      {"a lump past the end", [&](std::string& f) { PutWord(f, second + 28, 11 + end - WordAt(good, second + 24)); },
       "LoadBSPFile: extension lump \"LIGHTINGDIR\" at offset " + std::to_string(WordAt(good, second + 24)) +
           " with length " + std::to_string(11 + end - WordAt(good, second + 24)) + outside},
      {"a name without its zero byte", [&](std::string& f) { f.replace(second, 24, std::string(24, 'N')); },
       "LoadBSPFile: extension lump 1 has a name of 24 bytes without its ending zero byte"},
      {"two lumps of one name", [&](std::string& f) { f.replace(second, 12, std::string("RGBLIGHTING\0", 12)); },
       "LoadBSPFile: the extension directory holds two lumps named \"RGBLIGHTING\""},
      {"lumps that overlap", [&](std::string& f) { PutWord(f, second + 24, colourAt + 4); },
       "LoadBSPFile: extension lump \"RGBLIGHTING\" (bytes " + std::to_string(colourAt) + " to " +
           std::to_string(colourAt + 15) + ") overlaps extension lump \"LIGHTINGDIR\" (bytes " +
           std::to_string(colourAt + 4) + " to " + std::to_string(colourAt + 14) + ")"},
      {"a lump over the directory", [&](std::string& f) { PutWord(f, second + 24, static_cast<int32_t>(at) + 4); },
       "LoadBSPFile: the extension directory (bytes " + std::to_string(at) + " to " + std::to_string(at + 72) +
           ") overlaps extension lump \"LIGHTINGDIR\" (bytes " + std::to_string(at + 4) + " to " +
           std::to_string(at + 14) + ")"},
      {"a lump over one of the fifteen", [&](std::string& f) { PutWord(f, second + 24, 124); },
       "LoadBSPFile: the entities lump (bytes 124 to " + std::to_string(124 + WordAt(good, LumpLengthField(LUMP_ENTITIES))) +
           ") overlaps extension lump \"LIGHTINGDIR\" (bytes 124 to 134)"},
      {"a lump over the header", [&](std::string& f) { PutWord(f, second + 24, 100); },
       "LoadBSPFile: the header (bytes 0 to 124) overlaps extension lump \"LIGHTINGDIR\" (bytes 100 to 110)"},
      {"colour light of another length than three times the grey",
       [&](std::string& f) { PutWord(f, first + 28, 12); },
       "LoadBSPFile: the colour light (RGBLIGHTING) holds 12 bytes, which does not fit the 5 bytes of the "
       "lighting lump: it must hold three for each, 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so that damage does not add up.
    std::string file = good;
    c.damage(file);
    EXPECT_EQ(LoadBytes(file), c.message);
    // The tables were fresh before the load, so a count other than zero would mean that lumps were
    // copied before the directory was refused.
    EXPECT_TRUE(AllCountsZero(*bsp_)) << "a table was filled before the check";
  }
}

}  // namespace
