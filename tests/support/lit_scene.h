#pragma once

// For the whole-program tests: a scene built by lumo-mapbuild, lit by lumo
// with the given options and read back from the file lumo rewrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "program_support.h"

// A built scene lit by lumo with the given options, and the lit map.
struct LitScene {
  BuiltMap built;
  ProgramResult run;
  BspDataPtr loaded = NewBspData();
  BspData& map = *loaded;

  LitScene(const std::string& scene, const std::vector<std::string>& options) {
    built = BuildSceneMap(scene);
    EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
    std::vector<std::string> arguments = options;
    arguments.push_back(built.mapPath);
    run = RunLumo(arguments, "", {"LUMO_PAUSE=0"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    PosixDisk disk;
    EXPECT_EQ(LoadBSPFile(built.mapPath, disk, map).message(), "");
  }

  // The style-0 luxel of the floor (z = 0) at (x, y); -1 when its face has
  // no light data. Dark is either.
  int FloorAt(double x, double y) const {
    const int face = FaceHolding(map, 2, 0, true, {x, y, 0});
    EXPECT_GE(face, 0) << "no floor at " << x << " " << y;
    if (face < 0 || map.faces[face].lightOffset < 0) return -1;
    EXPECT_EQ(map.faces[face].styles[0], 0);
    return LuxelAt(map, face, {x, y, 0});
  }
};

inline std::string LogOf(const LitScene& lit) { return ReadFileBytes(lit.built.logPath()); }
