/*
 * Builds a small tree of files and symbolic links in a temporary folder and compares what
 * FollowSymbolicLinks gives back, character for character. SetUp lays down one regular file and
 * two folders, Link adds links below them, and Follow folds the target or the error message into
 * one string, so success and refusal are checked alike.
 */
#include "common/link_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "program_support.h"

namespace {

class LinkTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    ASSERT_EQ(mkdir((dir_ + "/maps").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/links").c_str(), 0755), 0);
    WriteFileBytes(dir_ + "/maps/real.bsp", "map");
  }

  void Link(const std::string& text, const std::string& name) {
    ASSERT_EQ(symlink(text.c_str(), (dir_ + "/" + name).c_str()), 0) << name;
  }

  // The target of dir/name, or the error message.
  std::string Follow(const std::string& name) {
    std::string target;
    Status status = FollowSymbolicLinks(dir_ + "/" + name, &target);
    return status.ok() ? target : status.message();
  }

  std::string dir_;
};

TEST_F(LinkTargetTest, FollowsEachLinkFromTheFolderThatHoldsIt) {
  // The result is joined text, not a cleaned path: the folder of the link, dir_/links/, is put
  // before "../maps/real.bsp", so the ".." stays in the expected target.
  Link("../maps/real.bsp", "links/relative.bsp");
  Link(dir_ + "/links/relative.bsp", "absolute.bsp");
  Link("gone.bsp", "maps/dangling.bsp");
  // Longer than a first guess at the text's length.
  const std::string longText = [] {
    std::string text;
    // 200 times 2 characters plus the 8 of "real.bsp" make 408, more than the 256-byte buffer the
    // reader starts with, so it has to grow once, to 512.
    for (int i = 0; i < 200; ++i) text += "./";
    return text + "real.bsp";
  }();
  Link(longText, "maps/long.bsp");

  const struct {
    const char* name;
    std::string target;
  } cases[] = {
      {"maps/real.bsp", dir_ + "/maps/real.bsp"},
      {"maps/missing.bsp", dir_ + "/maps/missing.bsp"},
      {"links/relative.bsp", dir_ + "/links/../maps/real.bsp"},
      {"absolute.bsp", dir_ + "/links/../maps/real.bsp"},
      {"maps/dangling.bsp", dir_ + "/maps/gone.bsp"},
      {"maps/long.bsp", dir_ + "/maps/" + longText},
  };
  for (const auto& c : cases) EXPECT_EQ(Follow(c.name), c.target) << c.name;
}

// The bound is the system's own: a chain it opens is followed, one it refuses
// is refused.
TEST_F(LinkTargetTest, RefusesAChainTheSystemWouldNotOpen) {
  std::string previous = "maps/real.bsp";
  for (int i = 1; i <= 41; ++i) {
    std::string name = "maps/link" + std::to_string(i);
    // substr(5) drops "maps/", because a link's text is taken from the link's own folder: link2
    // holds "link1".
    Link(previous.substr(5), name);
    previous = name;
  }
  int descriptor = open((dir_ + "/maps/link40").c_str(), O_RDONLY);
  EXPECT_GE(descriptor, 0);
  if (descriptor >= 0) close(descriptor);
  // After 40 links the name reached is real.bsp, no link, so the limit is not applied; from link41
  // the same count ends on link1, still a link.
  EXPECT_EQ(Follow("maps/link40"), dir_ + "/maps/real.bsp");

  EXPECT_LT(open((dir_ + "/maps/link41").c_str(), O_RDONLY), 0);
  EXPECT_EQ(Follow("maps/link41"), "Error opening " + dir_ + "/maps/link41: Too many levels of symbolic links");

  Link("loop.bsp", "loop.bsp");
  EXPECT_EQ(Follow("loop.bsp"), "Error opening " + dir_ + "/loop.bsp: Too many levels of symbolic links");
  // The lookup fails with ENOTDIR, not ENOENT, so this is an error and not a name where a new file
  // could go.
  EXPECT_EQ(Follow("maps/real.bsp/inner.bsp"), "Error opening " + dir_ + "/maps/real.bsp/inner.bsp: Not a directory");
}

}  // namespace
