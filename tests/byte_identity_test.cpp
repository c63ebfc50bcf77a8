// lumo skips the line tests whose answer cannot change a byte. This lights
// real maps and built scenes both ways, in every mode, and demands the same
// file to the byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../tools/mapbuild/mapbuild_probe.h"
#include "light_run_support.h"
#include "program_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct IdentityCase {
  const char* name;  // a shared map, "rooms<side>" or an example scene
  LightMode mode;
  bool heavy;  // left out of the sanitizer build, where it would take too long
};

std::string CaseName(const testing::TestParamInfo<IdentityCase>& info) {
  std::string name = std::string(info.param.name) + "_" + LightModeName(info.param.mode);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// The map to light: a shared map as it is, or a scene built into dir.
std::string SourceMap(const std::string& name, const std::string& dir) {
  if (name.ends_with(".bsp")) return SharedMapPath(name);
  std::string scene;
  if (name.starts_with("rooms")) {
    scene = RoomGridScene(std::stoi(name.substr(5)));
  } else {
    scene = ReadFileBytes(std::string(LUMO_SOURCE_DIR) + "/examples/" + name + ".scene");
  }
  BuiltMap built = BuildSceneMap(scene, dir);
  EXPECT_EQ(built.run.exitStatus, 0) << built.run.standardError;
  return built.mapPath;
}

class ByteIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(ByteIdentityTest, LumoOrderWritesTheSameFileAsThePlainOrder) {
  const IdentityCase& c = GetParam();
  if (kSanitized && c.heavy) GTEST_SKIP() << "large map: checked in the plain build only";
  std::string name = c.name;
  if (name.ends_with(".bsp") && !SharedMapExists(name)) GTEST_SKIP() << "no shared map " << name;
  std::string dir = MakeTempDir();
  std::string source = SourceMap(name, dir);
  ASSERT_FALSE(HasFailure());

  auto started = std::chrono::steady_clock::now();
  LightRunCounts plain = LightFileInProcess(source, dir + "/plain.bsp", c.mode, true, dir + "/plain.log");
  ASSERT_EQ(plain.failure, "");
  LightRunCounts lumo = LightFileInProcess(source, dir + "/lumo.bsp", c.mode, false, dir + "/lumo.log");
  ASSERT_EQ(lumo.failure, "");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string expected = ReadFileBytes(dir + "/plain.bsp");
  std::string actual = ReadFileBytes(dir + "/lumo.bsp");
  ASSERT_GT(expected.size(), 0u);
  ASSERT_EQ(actual.size(), expected.size());
  auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
  EXPECT_TRUE(mismatch.first == expected.end())
      << "first differing byte at offset " << (mismatch.first - expected.begin());

  // The same warnings, in the same order, each with its pause.
  EXPECT_EQ(lumo.pauses, plain.pauses);
  EXPECT_EQ(ReadFileBytes(dir + "/lumo.log"), ReadFileBytes(dir + "/plain.log"));

  if (c.mode == LightMode::kFast) {
    EXPECT_EQ(plain.LineTests(), 0);
    EXPECT_EQ(lumo.LineTests(), 0);
  } else {
    EXPECT_LE(lumo.gridLineTests, plain.gridLineTests);
    EXPECT_LE(lumo.contributionLineTests, plain.contributionLineTests);
  }
  RecordProperty("seconds", std::to_string(seconds));
  RecordProperty("literal_line_tests", std::to_string(plain.LineTests()));
  RecordProperty("line_tests", std::to_string(lumo.LineTests()));
}

std::vector<IdentityCase> AllCases() {
  struct Source {
    const char* name;
    bool heavy;
  };
  const Source sources[] = {
      {"brick01.bsp", false},     {"prefab_spawner.bsp", false}, {"prefab_shadows.bsp", false},
      {"prefab_styles.bsp", false}, {"pd_keys.bsp", false},         {"pd_lightning.bsp", true},
      {"pd_start.bsp", true},      {"pd_change_dest_unlit.bsp", true},
      {"rooms1", false},           {"rooms2", false},             {"rooms4", false},
      {"rooms8", true},            {"demo", false},               {"pillar_room", false},
      {"spotlight", false},        {"styles", false},
  };
  std::vector<IdentityCase> cases;
  for (const Source& source : sources) {
    for (LightMode mode : {LightMode::kNormal, LightMode::kExtra, LightMode::kFast}) {
      cases.push_back(IdentityCase{source.name, mode, source.heavy});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllMaps, ByteIdentityTest, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
