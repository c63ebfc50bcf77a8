// Every text of a run stays inside its part of the display: the console
// counts each write outside the part being drawn, and whole runs on maps
// with long notes and warnings, under both models, behind a long map path,
// must make none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "bsp/bsp_stats.h"
#include "console/console.h"
#include "console/display.h"
#include "driver/face_loop_on_display.h"
#include "driver/map_job.h"
#include "memory_disk.h"
#include "program_support.h"
#include "test_interrupt.h"
#include "warning_scene.h"

namespace {

// Long notes (keys nobody reads, malformed values, a surface template of no
// texture), the unmatched target's warning and the fifth style's, with the
// lines that locate them.
const char kLongLinesScene[] =
    "world 0 0 0 128 128 256 _surflight_radiosity 1 _sunlight_penumbra 400 _bounce 1e999\n"
    "light 64 64 8 40 _attenuation 1 _project_texture some_texture_name_that_is_long\n"
    "light 60 64 8 40 style 1 _color \"1 2\"\n"
    "light 68 64 8 40 style 2\n"
    "light 64 60 8 40 style 3\n"
    "light 64 68 8 40 style 4 target no_entity_is_named_this_way\n"
    "light 20 20 100 100 _surface no_face_has_this_texture_of_a_long_name wait 2\n";

// The cells of a whole run of the map, drawn as a run draws them, with the
// map's path shown as shownPath.
struct WholeRunScreen {
  Console console;
  WholeRunScreen(const std::string& mapPath, const std::string& shownPath, const LightSettings& settings) {
    Display display(console, SystemDisplayTime(), NoInterrupt());
    display.SetPauseMilliseconds(0);
    MapJob job;
    MemoryDisk disk;
    disk.SetFile(mapPath, ReadFileBytes(mapPath));
    EXPECT_TRUE(display.SetupScreen().ok());
    display.ShowTitle();
    display.ShowMapName(shownPath.c_str());
    const BspData& bsp = *job.bsp;
    display.SetTableFigures([&bsp](std::vector<TableFigure>& figures) { TableFiguresOf(bsp, figures); });
    FaceLoopOnDisplay faceLoop(display);
    const Status status = LightWholeMap(mapPath, settings, 1, NoInterrupt(), disk, display, faceLoop, job);
    EXPECT_TRUE(status.ok()) << status.text();
    EXPECT_TRUE(display.PrintMessage("Average light level: %d of 255", 0).ok());
  }
};

void ExpectNoStrayWrites(const Console& console) {
  const CellArea& area = console.firstStrayArea();
  EXPECT_EQ(console.strayWrites(), 0) << "first at column " << console.firstStrayColumn() << ", row "
                                      << console.firstStrayRow() << ", drawing columns " << area.left << "-"
                                      << area.right << " of rows " << area.top << "-" << area.bottom;
}

TEST(DisplayFrameTest, AWholeRunWritesEveryCellInsideThePartThatDrawsIt) {
  std::vector<std::string> maps;
  const std::string dir = MakeTempDir();
  ASSERT_EQ(BuildSceneMap(kLongLinesScene, dir).run.exitStatus, 0);
  maps.push_back(dir + "/scene.bsp");
  // Real maps with many warnings (pd_lightning), an unmatched target on a
  // brush entity (prefab_shadows), and long notes under -modern.
  for (const char* name : {"pd_lightning.bsp", "prefab_shadows.bsp", "../calibration/asc_alksystemcontrol.bsp"}) {
    if (SharedMapExists(name)) {
      maps.push_back(SharedMapPath(name));
    } else {
      std::printf("%s\n", SharedMapMissingNote(name).c_str());
    }
  }
  const std::string longPath = "maps/" + std::string(90, 'd') + "/a_map_of_a_long_name.bsp";
  for (const std::string& map : maps) {
    for (LightModel model : {LightModel::kClassic, LightModel::kModern}) {
      SCOPED_TRACE(map + (model == LightModel::kModern ? " -modern" : ""));
      LightSettings settings;
      settings.model = model;
      WholeRunScreen screen(map, longPath, settings);
      ExpectNoStrayWrites(screen.console);
    }
  }
}

}  // namespace
