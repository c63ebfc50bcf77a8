// What happens to the map file and the log when lumo cannot do its job in the
// ordinary way: links, folders it cannot write, logs it cannot open, and
// distance scales that make no sense. The map is either rewritten completely
// or left exactly as it was.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"

namespace {

const char kMap[] = "prefab_spawner.bsp";  // small, with one light: lighting changes its bytes

// The bytes a complete plain run gives for the map (lumo is deterministic).
std::string LitBytes(const std::vector<std::string>& options = {}) {
  std::string directory = MakeTempDir();
  std::string path = CopyFileTo(SharedMapPath(kMap), directory, "plain.bsp");
  std::vector<std::string> arguments = options;
  arguments.push_back(path);
  ProgramResult result = RunLumo(arguments);
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  return ReadFileBytes(path);
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  ProgramResult listing = RunProgram("/bin/ls", {"-A", directory});
  for (size_t start = 0, end; (end = listing.standardOutput.find('\n', start)) != std::string::npos; start = end + 1)
    names.push_back(listing.standardOutput.substr(start, end - start));
  return names;
}

TEST(RegressionMapFilesTest, MapThroughASymbolicLinkIsRewrittenAtTheTargetAndStaysALink) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::string directory = MakeTempDir();
  ASSERT_EQ(mkdir((directory + "/real").c_str(), 0755), 0);
  std::string target = CopyFileTo(SharedMapPath(kMap), directory + "/real", "target.bsp");
  std::string link = directory + "/link.bsp";
  ASSERT_EQ(symlink("real/target.bsp", link.c_str()), 0);

  ProgramResult result = RunLumo({link});
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;

  struct stat linkStatus;
  ASSERT_EQ(lstat(link.c_str(), &linkStatus), 0);
  EXPECT_TRUE(S_ISLNK(linkStatus.st_mode)) << "the link was replaced by a file";
  char pointsAt[256] = {};
  ASSERT_GT(readlink(link.c_str(), pointsAt, sizeof pointsAt - 1), 0);
  EXPECT_STREQ(pointsAt, "real/target.bsp");
  EXPECT_EQ(ReadFileBytes(target), LitBytes());
  EXPECT_EQ(FilesIn(directory + "/real"), std::vector<std::string>{"target.bsp"}) << "a temporary file was left";
}

// Root may write through any permission bits, so a folder of mode 0555 would
// not stop these tests; an immutable folder stops root as well.
struct ImmutableFolder {
  explicit ImmutableFolder(const std::string& path) : descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
    int flags = 0;
    if (descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      set = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~ImmutableFolder() {
    if (set) {
      int flags = 0;
      ioctl(descriptor, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
    }
    if (descriptor >= 0) close(descriptor);
  }
  int descriptor;
  bool set = false;
};

// Two failures that really happen to root: a folder nobody may add a file
// to, and a map name so long that the name of its replacement file (the
// map's name plus ".saving-XXXXXX") is longer than a folder entry can be.
TEST(RegressionMapFilesTest, MapThatCannotBeReplacedEndsWithErrorOpeningAndStaysUntouched) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  const std::string original = ReadFileBytes(SharedMapPath(kMap));

  std::string longDirectory = MakeTempDir();
  std::string longName = std::string(245, 'm') + ".bsp";
  std::string longPath = CopyFileTo(SharedMapPath(kMap), longDirectory, longName);
  ProgramResult tooLong = RunLumo({longPath});
  EXPECT_EQ(tooLong.exitStatus, 1);
  EXPECT_NE(tooLong.standardOutput.find("Error opening " + longPath + ": File name too long\n"), std::string::npos)
      << tooLong.standardOutput;
  EXPECT_EQ(ReadFileBytes(longPath), original);

  std::string lockedDirectory = MakeTempDir();
  std::string lockedPath = CopyFileTo(SharedMapPath(kMap), lockedDirectory, "keep.bsp");
  ImmutableFolder locked(lockedDirectory);
  if (!locked.set) GTEST_SKIP() << "this file system cannot make a folder immutable";
  ProgramResult refused = RunLumo({lockedPath});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.standardOutput.find("Error opening " + lockedPath + ": Operation not permitted\n"),
            std::string::npos)
      << refused.standardOutput;
  EXPECT_EQ(ReadFileBytes(lockedPath), original);
  EXPECT_EQ(FilesIn(lockedDirectory), std::vector<std::string>{"keep.bsp"});
}

TEST(RegressionMapFilesTest, LogThatCannotBeOpenedLetsTheRunGoOnWithoutOne) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  std::string directory = MakeTempDir();
  std::string path = CopyFileTo(SharedMapPath(kMap), directory, "keep.bsp");
  ASSERT_EQ(mkdir((directory + "/keep.log").c_str(), 0755), 0);

  ProgramResult result = RunLumo({"keep"}, directory);
  EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
  EXPECT_EQ(result.standardOutput.rfind("Lumo completed successfully.", 0), 0u) << result.standardOutput;
  EXPECT_EQ(ReadFileBytes(path), LitBytes());
  struct stat logStatus;
  ASSERT_EQ(stat((directory + "/keep.log").c_str(), &logStatus), 0);
  EXPECT_TRUE(S_ISDIR(logStatus.st_mode));
}

TEST(RegressionMapFilesTest, DistanceScaleMustBePositiveAndTheMapStaysUntouched) {
  SKIP_WITHOUT_SHARED_MAP(kMap);
  const std::string original = ReadFileBytes(SharedMapPath(kMap));
  struct Case {
    const char* value;
    const char* shown;
  } refused[] = {{"0", "0"}, {"-2", "-2"}, {"0x5", "0"}, {"1e999", "inf"}, {"-1e-30", "-1e-30"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.value);
    std::string directory = MakeTempDir();
    std::string path = CopyFileTo(SharedMapPath(kMap), directory, "keep.bsp");
    ProgramResult result = RunLumo({"-dist", c.value, "keep"}, directory);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find(std::string("Bad distance scale ") + c.shown +
                                         " (-dist needs a positive number)\n"),
              std::string::npos)
        << result.standardOutput;
    EXPECT_EQ(ReadFileBytes(path), original);
  }
  // A value that holds no number at all is refused before the map is read.
  for (const char* value : {"abc", "nan"}) {
    SCOPED_TRACE(value);
    std::string directory = MakeTempDir();
    std::string path = CopyFileTo(SharedMapPath(kMap), directory, "keep.bsp");
    ProgramResult result = RunLumo({"-dist", value, "keep"}, directory);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.standardError, std::string("lumo: Bad distance scale \"") + value + "\"\n");
    EXPECT_EQ(ReadFileBytes(path), original);
  }

  // A positive scale still lights: a smaller one reaches farther.
  std::string scaled = LitBytes({"-dist", "0.5"});
  EXPECT_NE(scaled, original);
  EXPECT_NE(scaled, LitBytes());
}

}  // namespace
