// What keeps a map from harm when the run cannot end well: a map that cannot
// be replaced is refused before any work, the log never lands in the map, a
// file-size limit ends the run as a full disk does, and a link to the map
// stays a link even where the working directory is too deep to be named.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "bsp_fixture_support.h"
#include "program_support.h"

namespace {

// The tiny map with a light aimed at a target no entity has: its run warns.
std::string MapWithAWarning() {
  LumpBytes lumps = TinyMapLumps();
  const char text[] =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"light\"\n\"origin\" \"32 16 8\"\n\"target\" \"nowhere\"\n}\n";
  lumps[LUMP_ENTITIES] = std::string(text, sizeof text);  // with its zero byte
  return BuildBspFile(lumps);
}

ProgramResult RunIn(const std::vector<std::string>& arguments, const std::string& dir,
                    std::function<bool()> inChild = nullptr, const std::string& program = LUMO_BINARY) {
  return StartedProgram(program, arguments, {dir, {}, std::move(inChild)}).Finish(120);
}

TEST(MapProtectionTest, AMapThatCannotBeReplacedIsRefusedBeforeTheWork) {
  const std::string map = MapWithAWarning();
  {
    // The same map, writable, warns as its run goes on.
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/warned.bsp", map);
    ProgramResult result = RunIn({"warned"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    ASSERT_NE(ReadFileBytes(dir + "/warned.log").find("\n***           unmatched target.\n"), std::string::npos);
  }

  // A log kept from earlier runs, open to anyone, shows where the run stopped
  // even in a folder that takes no new file.
  const struct {
    const char* name;
    mode_t folderMode;
    mode_t mapMode;
    const char* which;  // on standard error after the error block, which reads the same for both
  } cases[] = {{"a read-only map", 0777, 0444, "lumo: cannot write warned.bsp: the file is read-only\n"},
               {"a folder that cannot be written", 0555, 0666, "lumo: cannot create a file in the map's folder\n"}};
  const std::string message = "Error opening warned.bsp: Permission denied";
  // Root may write anywhere; the refusals are seen by an unprivileged user,
  // who needs a lumo and folders it can reach.
  const bool asRoot = geteuid() == 0;
  std::string program = LUMO_BINARY;
  if (asRoot) {
    std::string whyNot;
    program = LumoForUnprivilegedUser(&whyNot);
    if (program.empty()) GTEST_SKIP() << whyNot;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/warned.bsp", map);
    WriteFileBytes(dir + "/warned.log", "earlier run\n");
    ASSERT_EQ(chmod((dir + "/warned.bsp").c_str(), c.mapMode), 0);
    ASSERT_EQ(chmod((dir + "/warned.log").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
    if (asRoot && !UnprivilegedUserCanReach(dir)) {
      chmod(dir.c_str(), 0700);
      GTEST_SKIP() << "the unprivileged user (uid " << kUnprivilegedUser << ") cannot reach " << dir
                   << "; set TMPDIR to a folder that every user may enter";
    }

    ProgramResult result = RunIn({"warned"}, dir, asRoot ? BecomeUnprivilegedUser : nullptr, program);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, ErrorLines(message));
    EXPECT_EQ(result.standardError, c.which);
    EXPECT_TRUE(ReadFileBytes(dir + "/warned.bsp") == map) << "the map changed";
    EXPECT_EQ(ReadFileBytes(dir + "/warned.log"), "earlier run\n" + kBanner + ErrorBlock(message));
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"warned.bsp", "warned.log"}));
    chmod(dir.c_str(), 0700);
  }
}

// The log name "m.log" that a map named m.log, or a link between m.log and
// the map, would give is the map itself.
TEST(MapProtectionTest, AMapIsNeverItsOwnLog) {
  const std::string damaged = BuildBspFile(TinyMapLumps(), 30);
  const std::string sound = BuildBspFile(TinyMapLumps());

  {
    SCOPED_TRACE("a failing run on m.log");
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/m.log", damaged);
    ProgramResult result = RunIn({"m.log"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, ErrorLines("m.log is version 30, not 29"));
    EXPECT_TRUE(ReadFileBytes(dir + "/m.log") == damaged) << "the map changed";
    EXPECT_EQ(ReadFileBytes(dir + "/m.log.log"), kBanner + ErrorBlock("m.log is version 30, not 29"));
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"m.log", "m.log.log"}));
  }
  {
    SCOPED_TRACE("a failing run on a map that m.log links to");
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/m.bsp", damaged);
    ASSERT_EQ(symlink("m.bsp", (dir + "/m.log").c_str()), 0);
    ProgramResult result = RunIn({"m"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(ReadFileBytes(dir + "/m.bsp") == damaged) << "the map changed";
    EXPECT_EQ(ReadFileBytes(dir + "/m.bsp.log"), kBanner + ErrorBlock("m.bsp is version 30, not 29"));
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"m.bsp", "m.bsp.log", "m.log"}));
  }
  {
    SCOPED_TRACE("a succeeding run on m.log");
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/m.log", sound);
    ProgramResult result = RunIn({"m.log"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    std::string lit = ReadFileBytes(dir + "/m.log");
    EXPECT_NE(lit, sound);
    ExpectSavedLayout(lit);
    std::string log = ReadFileBytes(dir + "/m.log.log");
    EXPECT_EQ(log.rfind(kBanner, 0), 0u) << log;
    EXPECT_TRUE(EndsWith(log, "\n" + result.standardOutput + kRule + "\n")) << log;
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"m.log", "m.log.log"}));
  }
}

// The log takes the place of the last extension only: a copy kept as
// start.bsp.orig logs to start.bsp.log, never into the map start.bsp beside
// it, and level.v2.bsp logs to level.v2.log, not to a file level.v2.
TEST(MapProtectionTest, AMapNameWithTwoDotsNeverLogsIntoAnotherFile) {
  const std::string other = MapWithAWarning();
  const std::string map = BuildBspFile(TinyMapLumps());
  {
    SCOPED_TRACE("start.bsp.orig beside start.bsp");
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/start.bsp", other);
    WriteFileBytes(dir + "/start.bsp.orig", map);
    ProgramResult result = RunIn({"start.bsp.orig"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_TRUE(ReadFileBytes(dir + "/start.bsp") == other) << "the map beside it changed";
    ExpectSavedLayout(ReadFileBytes(dir + "/start.bsp.orig"));
    std::string log = ReadFileBytes(dir + "/start.bsp.log");
    EXPECT_EQ(log.rfind(kBanner, 0), 0u) << log;
    EXPECT_TRUE(EndsWith(log, "\n" + result.standardOutput + kRule + "\n")) << log;
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"start.bsp", "start.bsp.log", "start.bsp.orig"}));
  }
  {
    SCOPED_TRACE("level.v2.bsp");
    std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/level.v2.bsp", map);
    ProgramResult result = RunIn({"level.v2.bsp"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"level.v2.bsp", "level.v2.log"}));
    EXPECT_EQ(ReadFileBytes(dir + "/level.v2.log").rfind(kBanner, 0), 0u);
  }
}

// As `ulimit -f` would: the save's writes pass the limit, and the run ends as
// on a full disk, not killed half way.
TEST(MapProtectionTest, AFileSizeLimitEndsTheRunAsAFullDiskDoes) {
  LumpBytes lumps = TinyMapLumps();
  lumps[LUMP_VISIBILITY] = std::string(100000, '\x01');  // far past the limit below
  const std::string map = BuildBspFile(lumps);
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/map.bsp", map);

  ProgramResult result = RunIn({"map"}, dir, [] {
    rlimit limit{32768, 32768};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, ErrorLines("File read failure"));
  EXPECT_TRUE(ReadFileBytes(dir + "/map.bsp") == map) << "the map changed";
  EXPECT_EQ(DirectoryListing(dir), (std::vector<std::string>{"map.bsp", "map.log"}));
  EXPECT_TRUE(EndsWith(ReadFileBytes(dir + "/map.log"), ErrorBlock("File read failure")));
}

// A folder deeper than PATH_MAX below the test's own, made and reached
// through descriptors alone: no system call could take its whole name.
class DeepFolder {
 public:
  explicit DeepFolder(const std::string& base) {
    levels_.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY));
    for (size_t depth = base.size(); depth <= PATH_MAX; depth += kName.size() + 1) {
      mkdirat(levels_.back(), kName.c_str(), 0755);
      levels_.push_back(openat(levels_.back(), kName.c_str(), O_RDONLY | O_DIRECTORY));
    }
  }
  ~DeepFolder() {
    for (size_t level = levels_.size() - 1; level > 0; --level) {
      for (const std::string& name : Listing(levels_[level])) unlinkat(levels_[level], name.c_str(), 0);
      close(levels_[level]);
      unlinkat(levels_[level - 1], kName.c_str(), AT_REMOVEDIR);
    }
    close(levels_[0]);
  }
  bool made() const {
    for (int descriptor : levels_) {
      if (descriptor < 0) return false;
    }
    return true;
  }
  int descriptor() const { return levels_.back(); }

  static std::vector<std::string> Listing(int folder) {
    // "/proc/self/fd/N" names the folder in few characters.
    return DirectoryListing("/proc/self/fd/" + std::to_string(folder));
  }

 private:
  const std::string kName = std::string(200, 'd');
  std::vector<int> levels_;
};

std::string ReadAt(int folder, const char* name) {
  return ReadFileBytes("/proc/self/fd/" + std::to_string(folder) + "/" + name);
}

TEST(MapProtectionTest, ALinkInAWorkingDirectoryDeeperThanPathMaxStaysALink) {
  DeepFolder deep(MakeTempDir());
  ASSERT_TRUE(deep.made());
  const std::string original = BuildBspFile(TinyMapLumps());
  WriteFileBytes("/proc/self/fd/" + std::to_string(deep.descriptor()) + "/real.bsp", original);
  ASSERT_EQ(symlinkat("real.bsp", deep.descriptor(), "map.bsp"), 0);

  const int folder = deep.descriptor();
  ProgramResult result = RunIn({"map"}, "", [folder] { return fchdir(folder) == 0; });
  ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
  struct stat info;
  ASSERT_EQ(fstatat(folder, "map.bsp", &info, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
  std::string lit = ReadAt(folder, "real.bsp");
  EXPECT_NE(lit, original);
  ExpectSavedLayout(lit);
  EXPECT_EQ(DeepFolder::Listing(folder), (std::vector<std::string>{"map.bsp", "map.log", "real.bsp"}));
}

}  // namespace
