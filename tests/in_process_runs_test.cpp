// A run owns everything it touches, so one process can run lumo again and
// again: lighting maps one after another in-process gives exactly the files,
// logs, lines and exit statuses of separate runs of the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/disk.h"
#include "driver/run.h"
#include "program_support.h"

namespace {

struct Outcome {
  int status;
  std::string map;
  std::string log;
  std::string output;
};

// The two runs work in folders of their own and may take different times;
// nothing else may differ.
std::string Comparable(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "DIR");
  return WithoutClockTimes(text);
}

Outcome Collect(int status, const std::string& dir, const std::string& name, const std::string& output) {
  return {status, ReadFileBytes(dir + "/" + name + ".bsp"), Comparable(ReadFileBytes(dir + "/" + name + ".log"), dir),
          Comparable(output, dir)};
}

Outcome RunInProcess(const std::string& dir, const std::string& name, const std::vector<std::string>& options) {
  RunSettings settings;
  settings.lighting.extraSampling = std::find(options.begin(), options.end(), "-extra") != options.end();
  settings.lighting.fastScan = std::find(options.begin(), options.end(), "-fast") != options.end();
  PosixDisk disk;
  std::FILE* output = std::tmpfile();
  RunEnvironment environment{disk, nullptr, output, 0};
  std::string path = dir + "/" + name;
  int status = RunLumo(settings, path.c_str(), environment);
  std::string lines = StreamText(output);
  std::fclose(output);
  return Collect(status, dir, name, lines);
}

Outcome RunBinary(const std::string& dir, const std::string& name, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = options;
  arguments.push_back(dir + "/" + name);
  ProgramResult result = RunLumo(arguments);
  return Collect(result.exitStatus, dir, name, result.standardOutput);
}

void ExpectSame(const Outcome& inProcess, const Outcome& binary, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(inProcess.status, binary.status);
  EXPECT_TRUE(inProcess.map == binary.map) << "the maps differ";
  EXPECT_EQ(inProcess.log, binary.log);
  EXPECT_EQ(inProcess.output, binary.output);
}

// Builds an example scene into dir as name.bsp.
void BuildScene(const std::string& scene, const std::string& dir, const std::string& name) {
  ProgramResult built = RunProgram(LUMO_BUILD_DIR "/lumo-mapbuild",
                                   {std::string(LUMO_SOURCE_DIR) + "/examples/" + scene + ".scene", dir + "/" + name + ".bsp"});
  ASSERT_EQ(built.exitStatus, 0) << built.standardError;
}

TEST(InProcessRunsTest, MapsLitOneAfterAnotherMatchSeparateRunsOfTheBinary) {
  // Both folders get the same maps; the binary lights one set, this process
  // the other, in the same order: two different maps, then the first again
  // (lighting its own output), then a map that fails, then one more.
  std::string inProcessDir = MakeTempDir();
  std::string binaryDir = MakeTempDir();
  for (const std::string& dir : {inProcessDir, binaryDir}) {
    BuildScene("demo", dir, "demo");
    BuildScene("styles", dir, "styles");
    BuildScene("spotlight", dir, "spotlight");
    WriteFileBytes(dir + "/broken.bsp", "not a map");
  }
  ASSERT_FALSE(HasFailure());

  struct Step {
    std::string map;
    std::vector<std::string> options;
  } const steps[] = {
      {"demo", {}}, {"styles", {"-extra"}}, {"demo", {}}, {"broken", {}}, {"spotlight", {"-fast"}},
  };
  for (const Step& step : steps) {
    Outcome inProcess = RunInProcess(inProcessDir, step.map, step.options);
    Outcome binary = RunBinary(binaryDir, step.map, step.options);
    ExpectSame(inProcess, binary, step.map);
  }
}

TEST(InProcessRunsTest, SharedMapsLitTwiceInOneProcessMatchTheBinary) {
  SKIP_WITHOUT_SHARED_MAP("brick01.bsp");
  SKIP_WITHOUT_SHARED_MAP("prefab_spawner.bsp");
  std::string inProcessDir = MakeTempDir();
  std::string binaryDir = MakeTempDir();
  for (const std::string& dir : {inProcessDir, binaryDir}) {
    CopyFileTo(SharedMapPath("brick01.bsp"), dir, "brick.bsp");
    CopyFileTo(SharedMapPath("prefab_spawner.bsp"), dir, "spawner.bsp");
  }
  for (const char* map : {"spawner", "brick", "spawner", "brick"}) {
    ExpectSame(RunInProcess(inProcessDir, map, {}), RunBinary(binaryDir, map, {}), map);
  }
}

}  // namespace
