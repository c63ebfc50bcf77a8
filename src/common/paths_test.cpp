/*
 * Runs the two path routines on scratch copies and compares the resulting strings, then chains
 * them to turn a map name into a log name. The routines edit their argument in place, so Appended
 * and Removed first copy the literal into a local array.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Appended(const char* path, const char* extension) {
  // Must hold the path, the added extension and the closing zero, as strcpy and strcat do not
  // check the room.
  char buffer[64];
  std::strcpy(buffer, path);
  AppendExtensionIfMissing(buffer, extension);
  return buffer;
}

std::string Removed(const char* path) {
  char buffer[64];
  std::strcpy(buffer, path);
  RemoveExtension(buffer);
  return buffer;
}

TEST(PathsTest, AppendExtensionIfMissing) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"keep", "keep.bsp"},
      {"keep.bsp", "keep.bsp"},
      {"maps/keep", "maps/keep.bsp"},
      {"keep.BSP", "keep.BSP"},
      {"my.maps/keep", "my.maps/keep.bsp"},
      {".hidden", ".hidden.bsp"},       // the first character is never an extension dot
      {"..\\maps\\keep", "..\\maps\\keep"},  // backslash is no separator; the dot at 1 counts
      {"maps/", "maps/.bsp"},
      {"a/.b", "a/.b"},
      {"", ".bsp"},
      {".", "..bsp"},
  };
  for (const Case& c : cases) EXPECT_EQ(Appended(c.path, ".bsp"), c.expected) << c.path;
}

TEST(PathsTest, RemoveExtension) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"keep.bsp", "keep"},
      {"a.b.c", "a.b"},
      {"my.maps/keep", "my.maps/keep"},
      {"maps/keep.xyz", "maps/keep"},
      {".hidden", ".hidden"},
      {"", ""},
      {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(Removed(c.path), c.expected) << c.path;
}

TEST(PathsTest, LogNameFromMapName) {
  for (const char* argument : {"keep", "keep.bsp"}) {
    std::string bsp = Appended(argument, ".bsp");
    // The old extension has to go first, because a name that still has one is left unchanged:
    // "keep.bsp" becomes "keep", then "keep.log".
    std::string log = Appended(Removed(bsp.c_str()).c_str(), ".log");
    EXPECT_EQ(bsp, "keep.bsp");
    EXPECT_EQ(log, "keep.log");
  }
  // An extension other than .bsp counts as present too, so nothing is appended here, and ".xyz" is
  // what the log name replaces.
  std::string bsp = Appended("maps/keep.xyz", ".bsp");
  EXPECT_EQ(bsp, "maps/keep.xyz");
  EXPECT_EQ(Appended(Removed(bsp.c_str()).c_str(), ".log"), "maps/keep.log");
}

}  // namespace
