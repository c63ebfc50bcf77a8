// The build installed into a fresh prefix, as a packager installs it: the
// programs run from there on their own, and each manual page renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "program_support.h"

namespace {

#if LUMO_VIEW_BUILT
const std::vector<std::string> kPrograms = {"lumo", "lumo-mapbuild", "lumo-view"};
#else
const std::vector<std::string> kPrograms = {"lumo", "lumo-mapbuild"};
#endif

// The full path of a program found along PATH, or "" when there is none.
std::string FindOnPath(const std::string& program) {
  ProgramResult found = RunProgram("/bin/sh", {"-c", "command -v " + program});
  if (found.exitStatus != 0 || found.standardOutput.empty()) return "";
  return found.standardOutput.substr(0, found.standardOutput.find('\n'));
}

// Runs the installed programs on a map that the installed builder makes.
void ExpectProgramsBuildLightAndDraw(const std::string& bin) {
  std::string dir = MakeTempDir();
  ProgramResult usage = RunProgram(bin + "lumo", {});
  EXPECT_EQ(usage.exitStatus, 255);
  EXPECT_EQ(usage.standardError.rfind("Usage:   lumo ", 0), 0u) << usage.standardError;

  ProgramResult built = RunProgram(bin + "lumo-mapbuild",
                                   {std::string(LUMO_SOURCE_DIR) + "/examples/pillar_room.scene", "room.bsp"}, dir);
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
  EXPECT_EQ(built.standardOutput.rfind("room.bsp: ", 0), 0u) << built.standardOutput;

  ProgramResult lit = RunProgram(bin + "lumo", {"room"}, dir);
  ASSERT_EQ(lit.exitStatus, 0) << lit.standardOutput << lit.standardError;
  EXPECT_EQ(lit.standardOutput.rfind("Lumo completed successfully.  Elapsed time: ", 0), 0u) << lit.standardOutput;
  EXPECT_NE(ReadFileBytes(dir + "/room.log").find("Average light level: "), std::string::npos);

#if LUMO_VIEW_BUILT
  ProgramResult drawn = RunProgram(bin + "lumo-view", {"room.bsp", "room.png", "--top", "--size", "64x48"}, dir);
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.standardError;
  EXPECT_EQ(drawn.standardOutput, "Wrote room.png (64x48)\n");
  EXPECT_EQ(ReadFileBytes(dir + "/room.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
#endif
}

// One test, so that one install runs at a time: each writes its manifest
// into the build tree.
TEST(InstallTest, ProgramsRunFromThePrefixAndEachPageRenders) {
  std::string prefix = MakeTempDir();
  ProgramResult installed = RunProgram(LUMO_CMAKE_COMMAND, {"--install", LUMO_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(installed.exitStatus, 0) << installed.standardOutput << installed.standardError;
  std::vector<std::string> pages;
  for (const std::string& program : kPrograms) pages.push_back(program + ".1");
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(DirectoryListing(prefix), (std::vector<std::string>{"bin", "share"}));
  EXPECT_EQ(DirectoryListing(prefix + "/bin"), kPrograms);
  EXPECT_EQ(DirectoryListing(prefix + "/share/man/man1"), pages);

  ExpectProgramsBuildLightAndDraw(prefix + "/bin/");

  const std::string man = FindOnPath("man");
  if (man.empty()) GTEST_SKIP() << "man is not installed, so the manual pages were not rendered";
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    ProgramResult page = RunProgram(man, {"--warnings", "-l", prefix + "/share/man/man1/" + program + ".1"}, "",
                                    {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LC_ALL=C"});
    EXPECT_EQ(page.exitStatus, 0);
    EXPECT_EQ(page.standardError, "");
    std::string title;
    for (char c : program) title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(page.standardOutput.rfind(title + "(1)", 0), 0u) << page.standardOutput;
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nEXIT STATUS\n", "\nFILES\n", "\nEXAMPLES\n"}) {
      EXPECT_NE(page.standardOutput.find(section), std::string::npos) << section;
    }
  }
}

}  // namespace
