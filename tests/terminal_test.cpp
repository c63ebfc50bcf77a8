// Whole-program runs of lumo in a real terminal (a detached tmux pane): the
// display is drawn, and whatever way the run ends the terminal is left usable
// with the standard-output lines visible.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "mapbuild_probe.h"
#include "program_support.h"
#include "tmux_pane.h"

namespace {

std::string RunCommandIn(const std::string& dir, const std::string& arguments, const std::string& threads = "") {
  return "cd " + dir + " && LUMO_THREADS=" + threads + " " + std::string(LUMO_BINARY) + " " + arguments;
}

TEST(TerminalTest, NormalRunLeavesTheCompletionLineAndAVisibleCursor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  std::string dir = MakeTempDir();
  CopyFileTo(SharedMapPath("brick01.bsp"), dir, "keep.bsp");
  Pane pane(RunCommandIn(dir, "keep > out.txt"));
  std::string screen = pane.WaitFor("LUMO-EXIT=", 120);
  EXPECT_NE(screen.find("LUMO-EXIT=0"), std::string::npos) << screen;
  pane.ExpectUsableTerminal();
  // Standard output carries only the completion line; the display went to the terminal.
  std::string out = ReadFileBytes(dir + "/out.txt");
  EXPECT_EQ(out.rfind("Lumo completed successfully.  Elapsed time: 00:00:", 0), 0u) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(TerminalTest, FailedRunLeavesTheErrorLinesOnScreenAndAVisibleCursor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  std::string dir = MakeTempDir();
  std::string map = ReadFileBytes(SharedMapPath("brick01.bsp"));
  map[0] = 30;  // version 30
  WriteFileBytes(dir + "/old.bsp", map);
  Pane pane(RunCommandIn(dir, "old"));
  std::string screen = pane.WaitFor("LUMO-EXIT=", 120);
  EXPECT_NE(screen.find("LUMO-EXIT=1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("*** Error ***\nAborting Marl compile.\nold.bsp is version 30, not 29\n"), std::string::npos)
      << screen;
  pane.ExpectUsableTerminal();
  EXPECT_EQ(ReadFileBytes(dir + "/old.bsp"), map);
}

// With LUMO_THREADS unset the faces are lit on every core; with 1 on the
// thread that drives the display.
TEST(TerminalTest, DisplayShowsAndCtrlCAbortsCleanlyOnOneThreadAndOnSeveralThreads) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  SKIP_WITHOUT_SHARED_MAP("pd_lightning.bsp");
  for (const char* threads : {"1", "4", ""}) {
    SCOPED_TRACE(std::string("LUMO_THREADS=") + threads);
    std::string dir = MakeTempDir();
    std::string original = ReadFileBytes(SharedMapPath("pd_lightning.bsp"));
    CopyFileTo(SharedMapPath("pd_lightning.bsp"), dir, "storm.bsp");
    Pane pane(RunCommandIn(dir, "storm", threads));

    // The fifth-style warnings, each with its pause, keep this map busy for minutes.
    std::string screen = pane.WaitFor("Too many light styles", 120);
    EXPECT_NE(screen.find("Lumo -  storm.bsp"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Elapsed time: "), std::string::npos);
    EXPECT_NE(screen.find("Kbytes"), std::string::npos);
    EXPECT_NE(screen.find("Map file data:"), std::string::npos);
    EXPECT_NE(screen.find("BSP file data:"), std::string::npos);
    EXPECT_NE(screen.find("\u250c"), std::string::npos) << "no frame corner";  // box drawings top-left
    EXPECT_NE(screen.find("Lighting 1715 faces total."), std::string::npos);

    pane.SendKeys("C-c");
    screen = pane.WaitFor("LUMO-EXIT=", 30);
    EXPECT_NE(screen.find("LUMO-EXIT=255"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Ctrl+C hit.  Aborting compile after 00:0"), std::string::npos) << screen;
    pane.ExpectUsableTerminal();

    EXPECT_EQ(ReadFileBytes(dir + "/storm.bsp"), original) << "the map changed on an interrupt";
    std::string log = ReadFileBytes(dir + "/storm.log");
    EXPECT_NE(log.find("*** Too many light styles on a face\n"), std::string::npos);
    EXPECT_EQ(log.find("Lumo completed successfully"), std::string::npos);
    EXPECT_EQ(Capture("ls -A " + dir), "storm.bsp\nstorm.log\n") << "temporary files left behind";
  }
}

}  // namespace

namespace {

TEST(TerminalTest, TerminationSignalStillGivesTheTerminalBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  SKIP_WITHOUT_SHARED_MAP("pd_lightning.bsp");
  std::string dir = MakeTempDir();
  std::string original = ReadFileBytes(SharedMapPath("pd_lightning.bsp"));
  CopyFileTo(SharedMapPath("pd_lightning.bsp"), dir, "storm.bsp");
  Pane pane(RunCommandIn(dir, "storm"));
  pane.WaitFor("Too many light styles", 120);

  std::string shell = pane.Query("#{pane_pid}");
  shell.erase(shell.find_last_not_of("\n") + 1);
  ASSERT_EQ(std::system(("pkill -TERM -P " + shell).c_str()), 0);
  std::string screen = pane.WaitFor("LUMO-EXIT=", 30);
  EXPECT_NE(screen.find("LUMO-EXIT=143"), std::string::npos) << screen;  // ended by the signal itself
  pane.ExpectUsableTerminal();
  EXPECT_EQ(ReadFileBytes(dir + "/storm.bsp"), original);
}

// An abort (as std::terminate would end in) gives the terminal back too, and
// the status still shows the abort.
TEST(TerminalTest, AnAbortStillGivesTheTerminalBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  SKIP_WITHOUT_SHARED_MAP("pd_lightning.bsp");
  std::string dir = MakeTempDir();
  std::string original = ReadFileBytes(SharedMapPath("pd_lightning.bsp"));
  CopyFileTo(SharedMapPath("pd_lightning.bsp"), dir, "storm.bsp");
  Pane pane("ulimit -c 0; " + RunCommandIn(dir, "storm"));
  pane.WaitFor("Too many light styles", 120);

  std::string shell = pane.Query("#{pane_pid}");
  shell.erase(shell.find_last_not_of("\n") + 1);
  ASSERT_EQ(std::system(("pkill -ABRT -P " + shell).c_str()), 0);
  std::string screen = pane.WaitFor("LUMO-EXIT=", 30);
  EXPECT_NE(screen.find("LUMO-EXIT=134"), std::string::npos) << screen;  // ended by the abort itself
  pane.ExpectUsableTerminal();
  EXPECT_EQ(ReadFileBytes(dir + "/storm.bsp"), original);
}

}  // namespace

namespace {

// On a real terminal the title and the message window show a map's name and
// an entity's class name with their "$" codes as text, on their own lines.
TEST(TerminalTest, ColourCodesInNamesAreShownAsText) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  std::string dir = MakeTempDir();
  // Each unmatched target pauses the run for a second, long enough to look.
  BuiltMap built = BuildSceneMap("world 0 0 0 256 256 256\n"
                                 "light 128 128 128 300\n"
                                 "entity $f1$nlamp 64 64 64 target nowhere\n"
                                 "entity $f1$nlamp 96 64 64 target nowhere\n"
                                 "entity $f1$nlamp 128 64 64 target nowhere\n",
                                 dir);
  ASSERT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  ASSERT_EQ(std::rename(built.mapPath.c_str(), (dir + "/$f1$nroom.bsp").c_str()), 0);
  // The shell's glob hands lumo the name, so no "$" has to be quoted through
  // the shells between here and lumo.
  Pane pane(RunCommandIn(dir, "./*room.bsp"));
  std::string screen = pane.WaitFor("unmatched target.", 60);
  EXPECT_NE(screen.find("Lumo -  ./$f1$nroom.bsp "), std::string::npos) << screen;
  EXPECT_NE(screen.find("*** ($f1$nlamp) has "), std::string::npos) << screen;
  screen = pane.WaitFor("LUMO-EXIT=", 60);
  EXPECT_NE(screen.find("LUMO-EXIT=0"), std::string::npos) << screen;
}

}  // namespace
