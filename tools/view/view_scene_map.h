#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "program_support.h"

// Maps for the viewer's tests, built from scene text by lumo-mapbuild.

// Builds the scene into dir/name.bsp, lit by lumo when lit is set, and
// returns the map's path; a failed step fails the test.
inline std::string BuildNamedSceneMap(const std::string& dir, const std::string& name, const std::string& scene,
                                      bool lit) {
  const std::string map = dir + "/" + name + ".bsp";
  WriteFileBytes(dir + "/" + name + ".scene", scene);
  ProgramResult built = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild", {dir + "/" + name + ".scene", map});
  EXPECT_EQ(built.exitStatus, 0) << name << ": " << built.standardError;
  if (lit) {
    ProgramResult lighting = RunLumo({map});
    EXPECT_EQ(lighting.exitStatus, 0) << name << ": " << lighting.standardOutput;
  }
  return map;
}

// The map at path, loaded as the viewer loads it.
inline BspDataPtr LoadSceneMap(const std::string& path) {
  BspDataPtr bsp = NewBspData();
  PosixDisk disk;
  Status status = LoadBSPFile(path, disk, *bsp);
  EXPECT_TRUE(status.ok()) << path << ": " << status.message();
  return bsp;
}
