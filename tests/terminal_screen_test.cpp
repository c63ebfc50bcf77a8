// The display on real terminals (detached tmux panes): drawn on one of 80 x
// 24 or more; after a resize, a stop and a resume, or Ctrl+Z and fg, the
// terminal shows exactly the display's cells again; a terminal too small
// for the display, or one without cursor addressing, gets none and the run
// is that of a run without a terminal. At 80 x 24 long lines wrap inside
// the message window and the panel's widest figures keep clear of the frame;
// after the display is gone, the run's first warning and note lines follow
// the summary on standard error.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mapbuild_probe.h"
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
  CellsAtFirstPause(const std::string& mapPath, const char* shownName, const LightSettings& settings = {}) {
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
    EXPECT_TRUE(LightWholeMap(mapPath, settings, 1, NoInterrupt(), disk, display, faceLoop, job).interrupted());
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

// What the pane shows in the columns that no text may reach: 43 and 44 of
// the message window, the separator, and 78 beside the frame's right side.
void ExpectTheFrameKeptClear(const ScreenLines& shown) {
  for (int row = 1; row <= 22; ++row) {
    SCOPED_TRACE(row);
    ASSERT_LT(static_cast<size_t>(row), shown.size());
    std::vector<std::string> glyphs;
    const std::string& text = shown[static_cast<size_t>(row)];
    for (size_t at = 0; at < text.size();) {
      unsigned char lead = static_cast<unsigned char>(text[at]);
      size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
      glyphs.push_back(text.substr(at, length));
      at += length;
    }
    ASSERT_EQ(glyphs.size(), 80u) << text;  // the frame's right side ends every row
    if (row != 4) {  // row 4 is the separator, which meets the frame
      EXPECT_EQ(glyphs[78], " ") << text;
    }
    EXPECT_EQ(glyphs[79], "\u2502") << text;
    if (row >= 5) {
      EXPECT_EQ(glyphs[43] + glyphs[44] + glyphs[45], "  \u2502") << text;
    }
  }
}

// At 80 x 24, under -modern, notes of 50 to 130 characters and the line that
// locates the fifth style's warning wrap inside the message window, behind a
// map path longer than the title row: at the warning's pause the pane shows
// exactly the display's cells, and nothing reaches the columns beside the
// separator or the frame.
TEST(TerminalScreenTest, At80x24LongLinesWrapInsideTheMessageWindow) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  const std::string dir = MakeTempDir() + "/" + std::string(40, 'd') + "/" + std::string(30, 'e');
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::string scene = std::string(kFiveStylesScene) +
                            "light 100 100 100 100 _surface a_texture_that_no_face_of_this_map_has\n"
                            "light 30 30 100 100 _color \"1 2\" _softangle 1e999\n";
  ASSERT_EQ(BuildSceneMap("world 0 0 0 128 128 256 _sunlight_penumbra 400 _surflightscale 2\n" +
                              scene.substr(scene.find('\n') + 1),
                          dir)
                .run.exitStatus,
            0);
  LightSettings modern;
  modern.model = LightModel::kModern;
  const std::string shownPath = dir + "/scene.bsp";
  CellsAtFirstPause cells(shownPath, shownPath.c_str(), modern);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(cells.console.strayWrites(), 0);

  Pane pane(RunIn(dir, kLongPause, "-modern " + shownPath), 80, 24);
  pane.WaitFor("Too many light styles", 120);
  ExpectPaneShows(pane, cells.console, kDisplayRows, "long lines at 80 x 24");
  const ScreenLines shown = LinesOf(pane.Screen());
  ExpectTheFrameKeptClear(shown);
  std::string window;
  for (int row = 5; row <= 22; ++row) window += shown[static_cast<size_t>(row)].substr(0, 45);
  EXPECT_NE(window.find("\"_softangle\" \"1e999\" is no finite number;"), std::string::npos) << window;

  pane.SendKeys("C-c");
  EXPECT_NE(pane.WaitFor("LUMO-EXIT=", 60).find("LUMO-EXIT=255"), std::string::npos);
}

// At 80 x 24 the panel's widest figure on a real map (textures of 1765108
// bytes) keeps clear of the frame; the map's one warning, an entity added
// with a target nobody has, holds the display up.
TEST(TerminalScreenTest, At80x24ThePanelsWidestFigureStaysClearOfTheFrame) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  const char* const kMap = "../calibration/asc_alksystemcontrol.bsp";
  SKIP_WITHOUT_SHARED_MAP(kMap);
  const std::string dir = MakeTempDir();
  const ProgramResult added =
      RunProgram(LUMO_BUILD_DIR "/lumo-addkeys",
                 {SharedMapPath(kMap), dir + "/wide.bsp", "--entity",
                  "\"classname\" \"info_null\" \"origin\" \"0 0 0\" \"target\" \"nowhere\""});
  ASSERT_EQ(added.exitStatus, 0) << added.standardError;
  CellsAtFirstPause cells(dir + "/wide.bsp", "wide.bsp");
  ASSERT_FALSE(HasFailure());

  Pane pane(RunIn(dir, kLongPause, "wide.bsp"), 80, 24);
  pane.WaitFor("unmatched target", 120);
  ExpectPaneShows(pane, cells.console, kDisplayRows, "the panel at 80 x 24");
  const ScreenLines shown = LinesOf(pane.Screen());
  ExpectTheFrameKeptClear(shown);
  EXPECT_NE(shown[19].find("  166 textures    1765108 bytes \u2502"), std::string::npos) << shown[19];

  pane.SendKeys("C-c");
  EXPECT_NE(pane.WaitFor("LUMO-EXIT=", 60).find("LUMO-EXIT=255"), std::string::npos);
}

// In a terminal the display takes the lines with it at the end, so after the
// summary line standard error has the first 20 warning and note lines as the
// log has them, then how many more there are and where.
TEST(TerminalScreenTest, AfterTheDisplayTheFirstTwentyLinesFollowTheSummary) {
  if (!TmuxAvailable()) GTEST_SKIP() << "needs tmux";
  std::string world = "world 0 0 0 128 128 256";
  for (int k = 0; k < 22; ++k) world += " _unread" + std::to_string(k) + " 1";
  const std::string dir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(world + "\n" + std::string(kFiveStylesScene).substr(24), dir).run.exitStatus, 0);

  Pane pane(RunIn(dir, "LUMO_PAUSE=0", "scene 2> errors.txt"), 80, 24);
  EXPECT_NE(pane.WaitFor("LUMO-EXIT=", 120).find("LUMO-EXIT=0"), std::string::npos);
  const std::string log = ReadFileBytes(dir + "/scene.log");
  // The log's warning lines and the notes the summary counts: every line
  // but the messages, the banner, the footer and the face loop's start.
  std::vector<std::string> logged;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '\t' || line[0] == '-' || line == "*** BEGIN LUMO ***" ||
        line.rfind("Lumo completed", 0) == 0 || line == "Starting lighting thread.") {
      continue;
    }
    logged.push_back(line);
  }
  // The warning and the line that locates it, then the 22 keys' notes.
  ASSERT_EQ(logged.size(), 24u) << log;
  std::string expected = "lumo: 1 warning and 22 notes: 22 keys lumo does not read; see scene.log\n";
  for (size_t k = 0; k < 20; ++k) expected += logged[k] + "\n";
  expected += "... and 4 more; see scene.log\n";
  EXPECT_EQ(ReadFileBytes(dir + "/errors.txt"), expected);
}

}  // namespace
