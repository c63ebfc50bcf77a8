/*
 * Checks which log name is chosen for a map, one table row at a time, against real files and
 * links. A row's setUp lays out a new temporary directory, then the path returned for the map is
 * compared with the expected name in that directory. The rows cover plain extension cutting, then
 * the layouts in which the first name, or both names, lead back to the map.
 */
#include "driver/log_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/disk.h"
#include "program_support.h"

namespace {

TEST(LogPathTest, TheLogIsNeverTheMapItself) {
  struct Case {
    const char* name;
    const char* map;
    // Null leaves the directory empty, for a map that does not exist.
    std::function<void(const std::string& dir)> setUp;
    const char* log;  // "" for none
  };
  // The text goes into the link as it stands, so a relative target is looked up from the link's
  // own folder and need not exist.
  auto symbolicLink = [](const char* text, const char* name) {
    return [=](const std::string& dir) { ASSERT_EQ(symlink(text, (dir + "/" + name).c_str()), 0); };
  };
  auto file = [](const char* name) { return [=](const std::string& dir) { WriteFileBytes(dir + "/" + name, "map"); }; };
  const Case cases[] = {
      {"the extension replaced", "keep.bsp", file("keep.bsp"), "keep.log"},
      // Only the last extension is replaced, and .log always takes its place.
      {"a map with a second extension", "a.bsp.orig", file("a.bsp.orig"), "a.bsp.log"},
      {"a map with a second extension beside the map of its first", "start.bsp.orig",
       [&](const std::string& dir) {
         file("start.bsp.orig")(dir);
         file("start.bsp")(dir);
       },
       "start.bsp.log"},
      {"a dot inside the name", "level.v2.bsp", file("level.v2.bsp"), "level.v2.log"},
      {"three parts", "x.y.z", file("x.y.z"), "x.y.log"},
      {"a map named .bsp.log", "m.bsp.log", file("m.bsp.log"), "m.bsp.log.log"},
      {"a log beside a map of another name", "keep.bsp",
       [](const std::string& dir) {
         WriteFileBytes(dir + "/keep.bsp", "map");
         WriteFileBytes(dir + "/keep.log", "log");
       },
       "keep.log"},
      {"a map named .log", "m.log", file("m.log"), "m.log.log"},
      {"a map named .log that is not there", "m.log", nullptr, "m.log.log"},
      {"the log a link to the map", "m.bsp",
       [&](const std::string& dir) {
         file("m.bsp")(dir);
         symbolicLink("m.bsp", "m.log")(dir);
       },
       "m.bsp.log"},
      {"the map a link to the log", "m.bsp",
       [&](const std::string& dir) {
         file("m.log")(dir);
         symbolicLink("m.log", "m.bsp")(dir);
       },
       "m.bsp.log"},
      {"the map a link to where the log would be made", "m.bsp", symbolicLink("m.log", "m.bsp"), "m.bsp.log"},
      {"the map a link to another folder's file of the log's name", "m.bsp",
       [&](const std::string& dir) {
         // Only the folder is made, so the link dangles. Its target ends in m.log too, but in
         // another folder, so m.log beside the map is still free for the log.
         ASSERT_EQ(mkdir((dir + "/other").c_str(), 0755), 0);
         symbolicLink("other/m.log", "m.bsp")(dir);
       },
       "m.log"},
      {"two hard links", "m.bsp",
       [&](const std::string& dir) {
         file("m.bsp")(dir);
         // Neither name is a link to the other here: both are equal entries for one file, so
         // comparing the paths or following links would not show it.
         ASSERT_EQ(link((dir + "/m.bsp").c_str(), (dir + "/m.log").c_str()), 0);
       },
       "m.bsp.log"},
      {"both names the map", "m.log",
       [&](const std::string& dir) {
         // Cutting the extension of m.log and adding .log gives m.log again, the map itself. The
         // second choice, m.log.log, links to the map as well, so no name is left.
         file("m.log")(dir);
         symbolicLink("m.log", "m.log.log")(dir);
       },
       ""},
  };
  PosixDisk disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    if (c.setUp) c.setUp(dir);
    // An expected "" stays bare: with the directory in front it would no longer mean that there is
    // no log.
    std::string expected = *c.log ? dir + "/" + c.log : "";
    EXPECT_EQ(LogPathBeside(dir + "/" + c.map, disk), expected);
  }
}

}  // namespace
