// The display on real terminals (detached tmux panes): drawn on one of 80 x
// 24 or more; after a resize, a stop and a resume, or Ctrl+Z and fg, the
// terminal shows exactly the display's cells again; a terminal too small
// for the display, or one without cursor addressing, gets none and the run
// is that of a run without a terminal.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tools/mapbuild/mapbuild_probe.h"
#include "bsp/bsp_stats.h"
#include "common/disk.h"
#include "console/console.h"
#include "console/display.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "memory_disk.h"
#include "program_support.h"
#include "test_interrupt.h"
#include "tmux_pane.h"

namespace {

// One warning on the floor, lit by five styles; everything else is dark.
const char kFiveStylesScene[] =
    "world 0 0 0 128 128 256\n"
    "light 64 64 8 40\n"
    "light 60 64 8 40 style 1\n"
    "light 68 64 8 40 style 2\n"
    "light 64 60 8 40 style 3\n"
    "light 64 68 8 40 style 4\n";

// Long enough that the run waits at its first warning for the whole test.
const char kLongPause[] = "LUMO_PAUSE=600";

std::string RunIn(const std::string& dir, const std::string& environment, const std::string& arguments) {
  return "cd " + dir + " && " + environment + " " + std::string(LUMO_BINARY) + " " + arguments;
}

// A screen as text, a line per row with its trailing blanks left out (as
// tmux gives it), and the clock's figures in row 3, which follow the wall
// clock, replaced by "?".
using ScreenLines = std::vector<std::string>;

std::string LineOf(std::vector<std::string> glyphs, int row) {
  if (row == 3) {
    if (glyphs.size() < 39) glyphs.resize(39, " ");
    // Assigned as one character: from a literal, GCC 12 warns falsely (-Wrestrict).
    for (int column = 16; column <= 38; ++column) glyphs[column].assign(1, '?');
  }
  std::string line;
  for (const std::string& glyph : glyphs) line += glyph;
  return line.erase(line.find_last_not_of(' ') + 1);
}

// How the terminal shows a cell: the frame's line characters as box
// drawings, other printable characters as they are.
std::string GlyphOf(uint8_t character) {
  switch (character) {
    case 218: return "\u250c";
    case 196: return "\u2500";
    case 191: return "\u2510";
    case 179: return "\u2502";
    case 192: return "\u2514";
    case 217: return "\u2518";
    default: return std::string(1, character >= 32 && character <= 126 ? static_cast<char>(character) : ' ');
  }
}

ScreenLines LinesOf(const Console& console, int paneRows) {
  ScreenLines lines;
  for (int row = 0; row < kConsoleRows; ++row) {
    std::vector<std::string> glyphs;
    for (int column = 0; column < kConsoleColumns; ++column) glyphs.push_back(GlyphOf(console.ReadCell(column, row).character));
    lines.push_back(LineOf(glyphs, row));
  }
  lines.resize(static_cast<size_t>(paneRows), "");  // a larger terminal has the display in its top left corner
  return lines;
}

ScreenLines LinesOf(const std::string& screen) {
  ScreenLines lines;
  std::istringstream in(screen);
  for (std::string text; std::getline(in, text);) {
    std::vector<std::string> glyphs;
    for (size_t at = 0; at < text.size();) {
      unsigned char lead = static_cast<unsigned char>(text[at]);
      size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
      glyphs.push_back(text.substr(at, length));
      at += length;
    }
    lines.push_back(LineOf(glyphs, static_cast<int>(lines.size())));
  }
  return lines;
}

// The display that stops the run at its first pause, its cells left as they
// were then.
class StopAtFirstPause : public Display {
 public:
  explicit StopAtFirstPause(Console& console) : Display(console, SystemDisplayTime(), NoInterrupt()) {}
  Status Pause() override {
    paused = true;
    return Status::Interrupted();
  }
  bool paused = false;
};

// The display's cells at the first warning's pause of a run on the map, lit
// in this process the way a run lights it.
struct CellsAtFirstPause {
  Console console;
  CellsAtFirstPause(const std::string& mapPath, const char* shownName) {
    StopAtFirstPause display(console);
    MapJob job;
    MemoryDisk disk;
    disk.SetFile(mapPath, ReadFileBytes(mapPath));
    EXPECT_TRUE(display.SetupScreen().ok());
    display.ShowTitle();
    display.ShowMapName(shownName);
    const BspData& bsp = *job.bsp;
    display.SetTableFigures([&bsp](std::vector<TableFigure>& figures) { TableFiguresOf(bsp, figures); });
    FaceLoopOnDisplay faceLoop(display);
    EXPECT_TRUE(LightWholeMap(mapPath, LightSettings{}, NoInterrupt(), disk, display, faceLoop, job).interrupted());
    EXPECT_TRUE(display.paused);
  }
};

// Waits until the pane shows the cells; fails with both screens otherwise.
void ExpectPaneShows(const Pane& pane, const Console& cells, int paneRows, const std::string& when) {
  SCOPED_TRACE(when);
  const ScreenLines expected = LinesOf(cells, paneRows);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ScreenLines shown;
  while (std::chrono::steady_clock::now() < deadline) {
    shown = LinesOf(pane.Screen());
    if (shown == expected) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::string picture;
  for (size_t row = 0; row < std::max(shown.size(), expected.size()); ++row) {
    picture += "shown    |" + (row < shown.size() ? shown[row] : "(none)") + "\n";
    picture += "expected |" + (row < expected.size() ? expected[row] : "(none)") + "\n";
  }
  ADD_FAILURE() << "the pane does not show the display's cells:\n" << picture;
}

TEST(TerminalScreenTest, ResizesAndAResumeLeaveExactlyTheDisplaysCellsOnTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  std::string dir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(kFiveStylesScene, dir).run.exitStatus, 0);
  CellsAtFirstPause cells(dir + "/scene.bsp", "scene.bsp");
  ASSERT_FALSE(HasFailure());

  Pane pane(RunIn(dir, kLongPause, "scene"));
  pane.WaitFor("Too many light styles", 120);
  ExpectPaneShows(pane, cells.console, 30, "drawn");

  // Shrinking cuts the pane's screen; growing back brings blanks, not the
  // cells that were cut off, unless the display draws them again.
  struct Size {
    int columns, rows;
  } const sizes[] = {{60, 20}, {100, 30}, {79, 40}, {132, 43}, {100, 24}, {80, 25}};
  for (const Size& size : sizes) {
    pane.Resize(size.columns, size.rows);
    if (size.columns < kConsoleColumns || size.rows < kDisplayRows) continue;
    ExpectPaneShows(pane, cells.console, size.rows,
                    "after a resize to " + std::to_string(size.columns) + " x " + std::to_string(size.rows));
  }

  // Stopped from outside, while something else leaves the alternate screen
  // and writes on the terminal: a resume takes the screen back.
  std::string lumo = pane.ChildProcess();
  ASSERT_NE(lumo, "");
  ASSERT_EQ(std::system(("kill -STOP " + lumo).c_str()), 0);
  std::string tty = pane.Query("#{pane_tty}");
  tty.erase(tty.find_last_not_of("\n") + 1);
  ASSERT_EQ(std::system(("printf '\\033[?1049lscribbled over\\n' > " + tty).c_str()), 0);
  EXPECT_TRUE(pane.WaitForQuery("#{alternate_on}", "0\n", 30));
  ASSERT_EQ(std::system(("kill -CONT " + lumo).c_str()), 0);
  EXPECT_TRUE(pane.WaitForQuery("#{alternate_on}", "1\n", 60)) << "the alternate screen was not taken again";
  ExpectPaneShows(pane, cells.console, 25, "after a resume");

  pane.SendKeys("C-c");
  std::string screen = pane.WaitFor("LUMO-EXIT=", 60);
  EXPECT_NE(screen.find("LUMO-EXIT=255"), std::string::npos) << screen;
  pane.ExpectUsableTerminal();
}

// The most common size: the display uses rows 0 to 23, and the console's
// last row is never sent, so nothing scrolls the frame's top off the
// screen.
TEST(TerminalScreenTest, At80x24TheDisplayShowsExactlyTheCellsOfItsRows) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  std::string dir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(kFiveStylesScene, dir).run.exitStatus, 0);
  CellsAtFirstPause cells(dir + "/scene.bsp", "scene.bsp");
  ASSERT_FALSE(HasFailure());

  Pane pane(RunIn(dir, kLongPause, "scene"), 80, 24);
  pane.WaitFor("Too many light styles", 120);
  EXPECT_EQ(pane.Query("#{alternate_on}"), "1\n");
  ExpectPaneShows(pane, cells.console, kDisplayRows, "drawn at 80 x 24");
  EXPECT_EQ(pane.Query("#{history_size}"), "0\n") << "the screen scrolled";

  pane.SendKeys("C-c");
  std::string screen = pane.WaitFor("LUMO-EXIT=", 60);
  EXPECT_NE(screen.find("LUMO-EXIT=255"), std::string::npos) << screen;
  pane.ExpectUsableTerminal();
}

TEST(TerminalScreenTest, CtrlZGivesTheTerminalBackAndFgDrawsTheDisplayAgain) {
  if (!TmuxAvailable() || std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux and bash";
  std::string dir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(kFiveStylesScene, dir).run.exitStatus, 0);
  CellsAtFirstPause cells(dir + "/scene.bsp", "scene.bsp");
  ASSERT_FALSE(HasFailure());

  // A shell with job control, as a map maker types into it.
  Pane shell(100, 30, "env PS1=shell-ready: bash --norc --noprofile -i");
  shell.WaitFor("shell-ready:", 60);
  // Appended, not added up from a literal and a temporary string, on which
  // GCC 12 warns falsely (-Wrestrict).
  std::string command = "'";
  shell.SendKeys(command.append(RunIn(dir, kLongPause, "scene")).append("' Enter"));
  shell.WaitFor("Too many light styles", 120);
  ExpectPaneShows(shell, cells.console, 30, "drawn");

  shell.SendKeys("C-z");
  EXPECT_TRUE(shell.WaitForQuery("#{alternate_on}", "0\n", 60)) << "still on the alternate screen after Ctrl+Z";
  shell.WaitFor("Stopped", 60);
  EXPECT_EQ(shell.Query("#{cursor_flag}"), "1\n") << "cursor hidden at the shell prompt";

  shell.SendKeys("fg Enter");
  EXPECT_TRUE(shell.WaitForQuery("#{alternate_on}", "1\n", 60));
  ExpectPaneShows(shell, cells.console, 30, "after fg");

  shell.SendKeys("C-c");
  shell.WaitFor("Ctrl+C hit.  Aborting compile after", 60);
  shell.ExpectUsableTerminal();
}

TEST(TerminalScreenTest, SmallAndDumbTerminalsGetNoDisplayAndTheRunOfNoTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  // The run without a terminal that each must match.
  std::string plainDir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(kFiveStylesScene, plainDir).run.exitStatus, 0);
  ProgramResult plain = RunLumo({"scene"}, plainDir, {"LUMO_PAUSE=0"});
  ASSERT_EQ(plain.exitStatus, 0) << plain.standardOutput;
  const std::string plainLog = WithoutClockTimes(ReadFileBytes(plainDir + "/scene.log"));

  struct Case {
    const char* what;
    int columns, rows;
    const char* environment;
  } const cases[] = {
      {"60 x 20", 60, 20, ""},
      {"80 x 23, one row short", 80, 23, ""},
      {"79 x 24, one column short", 79, 24, ""},
      {"TERM=dumb", 100, 30, "TERM=dumb"},
      {"TERM unset", 100, 30, "env -u TERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = MakeTempDir();
    ASSERT_EQ(BuildSceneMap(kFiveStylesScene, dir).run.exitStatus, 0);
    Pane pane(RunIn(dir, std::string("LUMO_PAUSE=3 ") + c.environment, "scene > out.txt"), c.columns, c.rows);

    // During the warning's pause the terminal shows nothing of lumo's.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto warned = [&] {
      return access((dir + "/scene.log").c_str(), R_OK) == 0 &&
             ReadFileBytes(dir + "/scene.log").find("*** Too many light styles") != std::string::npos;
    };
    while (!warned() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(pane.Query("#{alternate_on}"), "0\n");
    std::string screen = pane.Screen();
    EXPECT_EQ(screen.find("\u2500"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Lumo"), std::string::npos) << screen;

    screen = pane.WaitFor("LUMO-EXIT=", 120);
    EXPECT_NE(screen.find("LUMO-EXIT=0"), std::string::npos) << screen;
    EXPECT_EQ(WithoutClockTimes(ReadFileBytes(dir + "/scene.log")), plainLog);
    EXPECT_EQ(WithoutClockTimes(ReadFileBytes(dir + "/out.txt")), WithoutClockTimes(plain.standardOutput));
    EXPECT_TRUE(ReadFileBytes(dir + "/scene.bsp") == ReadFileBytes(plainDir + "/scene.bsp")) << "the maps differ";
  }
}

}  // namespace
