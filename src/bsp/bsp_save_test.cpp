#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "bsp_fixture_support.h"
#include "common/disk.h"
#include "faulty_disk.h"
#include "program_support.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class BspSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }

  // Loads lumps into fresh tables through a file of their own.
  void LoadLumps(const LumpBytes& lumps) {
    std::string source = dir_ + "/source.bsp";
    WriteFileBytes(source, BuildBspFile(lumps));
    bsp_ = NewBspData();
    ASSERT_EQ(LoadBSPFile(source, disk_, *bsp_).message(), "");
    unlink(source.c_str());
  }

  // The error message of saving the tables to path, "" when none.
  std::string Save(const std::string& path) {
    Status status = SaveBSPFile(*bsp_, path, disk_);
    EXPECT_FALSE(status.interrupted());
    return status.message();
  }

  // Saves the tables through a disk that fails each step in turn.
  void ExpectEveryFailedStepLeavesTheOldMapOrTheNewOne(size_t extensionLumps);

  PosixDisk disk_;
  BspDataPtr bsp_;
  std::string dir_;
};

TEST_F(BspSaveTest, WritesTheLumpsInOrderPaddedWithZeros) {
  LumpBytes lumps = TinyMapLumps();
  lumps[LUMP_ENTITIES] = std::string("{ }\n\0", 5);
  LoadLumps(lumps);
  // Bytes beyond a count must not leak into the padding.
  std::memset(bsp_->entityText + 5, 'x', 3);
  std::memset(reinterpret_cast<char*>(bsp_->markSurfaces) + 2, 'x', 2);

  std::string saved = dir_ + "/saved.bsp";
  ASSERT_EQ(Save(saved), "");
  std::string file = ReadFileBytes(saved);
  ExpectSavedLayout(file);
  EXPECT_EQ(WordAt(file, LumpOffsetField(LUMP_PLANES)), 124);
  EXPECT_EQ(WordAt(file, LumpLengthField(LUMP_MARKSURFACES)), 2);
  EXPECT_EQ(WordAt(file, LumpOffsetField(LUMP_MARKSURFACES)) + 4, WordAt(file, LumpOffsetField(LUMP_SURFEDGES)));
  EXPECT_EQ(WordAt(file, LumpLengthField(LUMP_ENTITIES)), 5);
  EXPECT_EQ(WordAt(file, LumpOffsetField(LUMP_ENTITIES)) + 8, WordAt(file, LumpOffsetField(LUMP_TEXTURES)));
  LumpBytes written = LumpsOfFile(file);
  for (int lump = 0; lump < LUMP_COUNT; ++lump) EXPECT_EQ(written[lump], lumps[lump]) << "lump " << lump;
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"saved.bsp"});
}

TEST_F(BspSaveTest, ReloadingTheSavedFileGivesTheSameTables) {
  LumpBytes lumps = TinyMapLumps();
  lumps[LUMP_TEXTURES].clear();  // an empty textures lump stays empty
  LoadLumps(lumps);
  std::string saved = dir_ + "/saved.bsp";
  ASSERT_EQ(Save(saved), "");
  BspDataPtr reloaded = NewBspData();
  ASSERT_EQ(LoadBSPFile(saved, disk_, *reloaded).message(), "");
  ExpectTablesHold(*reloaded, lumps);
  EXPECT_EQ(WordAt(ReadFileBytes(saved), LumpLengthField(LUMP_TEXTURES)), 0);
}

TEST_F(BspSaveTest, KeepsThePermissionBitsOfTheMap) {
  LoadLumps(TinyMapLumps());
  for (mode_t mode : {0640, 0604, 0755}) {
    std::string map = dir_ + "/map.bsp";
    WriteFileBytes(map, "old");
    ASSERT_EQ(chmod(map.c_str(), mode), 0);
    ASSERT_EQ(Save(map), "");
    EXPECT_EQ(ModeOf(map), mode);
    EXPECT_NE(ReadFileBytes(map), "old");
  }
  // A map that does not exist yet is created as any new file would be.
  std::string fresh = dir_ + "/fresh.bsp";
  mode_t mask = umask(022);
  ASSERT_EQ(Save(fresh), "");
  umask(mask);
  EXPECT_EQ(ModeOf(fresh), 0644u);
}

TEST_F(BspSaveTest, RewritesTheTargetOfASymbolicLink) {
  LoadLumps(TinyMapLumps());
  ASSERT_EQ(mkdir((dir_ + "/maps").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "/links").c_str(), 0755), 0);
  std::string target = dir_ + "/maps/real.bsp";
  WriteFileBytes(target, "old");
  // A relative link in another folder: it must be resolved from where it lies.
  std::string link = dir_ + "/links/map.bsp";
  ASSERT_EQ(symlink("../maps/real.bsp", link.c_str()), 0);

  ASSERT_EQ(Save(link), "");
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
  char linkText[64] = {};
  ASSERT_GT(readlink(link.c_str(), linkText, sizeof linkText - 1), 0);
  EXPECT_STREQ(linkText, "../maps/real.bsp");
  ExpectSavedLayout(ReadFileBytes(target));
  EXPECT_EQ(DirectoryListing(dir_ + "/maps"), std::vector<std::string>{"real.bsp"});
  EXPECT_EQ(DirectoryListing(dir_ + "/links"), std::vector<std::string>{"map.bsp"});
}

// Root passes every permission check, so the folder is made unwritable for
// the unprivileged user and the save runs under that user's identity.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t user) : previous_(geteuid()) { active_ = seteuid(user) == 0; }
  ~EffectiveUser() {
    // Going on as the wrong user would spoil every later test.
    if (active_ && seteuid(previous_) != 0) std::abort();
  }
  bool active() const { return active_; }

 private:
  uid_t previous_;
  bool active_ = false;
};

TEST_F(BspSaveTest, EndsWhenNoFileCanBeCreatedBesideTheMap) {
  LoadLumps(TinyMapLumps());
  std::string locked = dir_ + "/locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  std::string map = locked + "/map.bsp";
  WriteFileBytes(map, "old map");
  ASSERT_EQ(chmod(map.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // A read-only map in a writable folder is refused as an in-place rewrite would be.
  std::string readOnly = dir_ + "/read_only.bsp";
  WriteFileBytes(readOnly, "old map");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  {
    std::unique_ptr<EffectiveUser> nobody;
    if (geteuid() == 0) {
      if (!UnprivilegedUserCanReach(locked) || !UnprivilegedUserCanReach(dir_)) {
        GTEST_SKIP() << "the unprivileged user (uid " << kUnprivilegedUser << ") cannot reach " << dir_
                     << "; set TMPDIR to a folder that every user may enter";
      }
      nobody = std::make_unique<EffectiveUser>(kUnprivilegedUser);
      ASSERT_TRUE(nobody->active()) << "cannot drop to an unprivileged user";
    }
    EXPECT_EQ(Save(map), "Error opening " + map + ": Permission denied");
    EXPECT_EQ(Save(readOnly), "Error opening " + readOnly + ": Permission denied");
  }
  EXPECT_EQ(ReadFileBytes(map), "old map");
  EXPECT_EQ(ReadFileBytes(readOnly), "old map");
  EXPECT_EQ(DirectoryListing(locked), std::vector<std::string>{"map.bsp"});
  EXPECT_EQ(DirectoryListing(dir_), (std::vector<std::string>{"locked", "read_only.bsp"}));

  // A folder that is a plain file fails for every user.
  std::string underFile = map + "/inner.bsp";
  EXPECT_EQ(Save(underFile), "Error opening " + underFile + ": Not a directory");
}

// A file-size limit makes the writes fail part way, for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool active() const { return active_; }

 private:
  rlimit previous_;
  void (*previousHandler_)(int);
  bool active_ = false;
};

TEST_F(BspSaveTest, AFailedWriteLeavesTheMapAndNoTemporaryFile) {
  LoadLumps(TinyMapLumps());
  bsp_->lightBytes().resize(200000);  // far past the limit below, so the write itself fails
  std::string map = dir_ + "/map.bsp";
  std::string original = BuildBspFile(TinyMapLumps());
  WriteFileBytes(map, original);
  {
    FileSizeLimit limit(65536);
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(Save(map), "File read failure");
  }
  EXPECT_EQ(ReadFileBytes(map), original);
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"map.bsp"});
}

// Whatever step of the save fails (any one write, the flush, the rename),
// the map is the old one or the new one whole, the failure is the one the
// disk reports, and the replacement is gone: also for a map with colour
// light and another lump in its extension directory, written after the
// fifteen lumps.
TEST_F(BspSaveTest, AFailureAtAnyStepLeavesTheOldMapOrTheNewOneAndNoTemporaryFile) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "with an extension directory" : "without an extension directory");
    LoadLumps(TinyMapLumps());
    if (extended) {
      bsp_->colourLightBytes().assign(3 * bsp_->lightBytes().size(), 7);
      bsp_->extensionLumps().push_back({"OTHER", {1, 2, 3}});
    }
    ExpectEveryFailedStepLeavesTheOldMapOrTheNewOne(extended ? 2 : 0);
  }
}

void BspSaveTest::ExpectEveryFailedStepLeavesTheOldMapOrTheNewOne(size_t extensionLumps) {
  const std::string map = dir_ + "/map.bsp";
  const std::string original = "old map";
  std::vector<uint8_t> saved;
  ASSERT_EQ(BSPFileBytes(*bsp_, &saved).message(), "");
  const std::string complete(saved.begin(), saved.end());
  std::vector<ExtensionLumpBytes> found;
  EXPECT_EQ(ReadExtensionLumps(complete, true, &found), extensionLumps > 0);
  EXPECT_EQ(found.size(), extensionLumps);

  // How many writes a whole save makes.
  WriteFileBytes(map, original);
  FaultyDisk counting(disk_);
  ASSERT_EQ(SaveBSPFile(*bsp_, map, counting).message(), "");
  const int32_t writes = counting.writes();
  ASSERT_GT(writes, 1);

  struct Fault {
    int32_t write;  // 0: none
    bool flush;
    bool rename;
    std::string message;  // "" when the save succeeds
  };
  std::vector<Fault> faults;
  for (int32_t n = 1; n <= writes; ++n) faults.push_back({n, false, false, "File read failure"});
  faults.push_back({writes + 1, false, false, ""});
  faults.push_back({0, true, false, "File read failure"});
  faults.push_back({0, false, true, "Error replacing " + map + ": Input/output error"});
  for (const Fault& fault : faults) {
    SCOPED_TRACE(testing::Message() << "write " << fault.write << (fault.flush ? ", flush" : "")
                                    << (fault.rename ? ", rename" : ""));
    WriteFileBytes(map, original);
    FaultyDisk disk(disk_);
    disk.FailWrite(fault.write);
    disk.FailFlush(fault.flush);
    disk.FailRename(fault.rename);
    Status status = SaveBSPFile(*bsp_, map, disk);
    EXPECT_FALSE(status.interrupted());
    EXPECT_EQ(status.message(), fault.message);
    EXPECT_EQ(ReadFileBytes(map), fault.message.empty() ? complete : original);
    EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"map.bsp"});
  }
}

TEST_F(BspSaveTest, RefusesACountPastItsTable) {
  LoadLumps(TinyMapLumps());
  std::string map = dir_ + "/map.bsp";
  WriteFileBytes(map, "old map");
  bsp_->planeCount = MAX_MAP_PLANES + 1;
  EXPECT_EQ(Save(map), "SaveBSPFile: planes table holds 163860 bytes, outside 0 to 163840");
  bsp_->planeCount = 0;
  bsp_->entityTextSize = -1;
  EXPECT_EQ(Save(map), "SaveBSPFile: entities table holds -1 bytes, outside 0 to 65536");
  EXPECT_EQ(ReadFileBytes(map), "old map");
  EXPECT_EQ(DirectoryListing(dir_), std::vector<std::string>{"map.bsp"});
}

}  // namespace
