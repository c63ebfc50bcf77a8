// lumo skips the line tests whose answer cannot change a byte, and lights
// faces on several threads. This lights real maps and built scenes both
// ways, and on 1, 2, 3 and 16 threads, in every mode of both models, and
// demands the same file, log and pauses to the byte (and, between thread
// counts, the same final display).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "mapbuild_probe.h"
#include "light_run_support.h"
#include "program_support.h"

namespace {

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

class ByteIdentityTest : public ::testing::TestWithParam<IdentityCase> {
 protected:
  // Skips the case where it cannot run; otherwise the map to light.
  std::string Prepare(const std::string& dir) {
    const IdentityCase& c = GetParam();
    std::string name = c.name;
    if (kSanitized && c.heavy) {
      skipped_ = "large map: checked in the plain build only";
      return "";
    }
    if (name.ends_with(".bsp") && !SharedMapExists(name)) {
      skipped_ = SharedMapMissingNote(name);
      return "";
    }
    return SourceMap(name, dir);
  }
  std::string skipped_;
};

void ExpectSameBytes(const std::string& expected, const std::string& actual, const std::string& actualName) {
  ASSERT_GT(expected.size(), 0u);
  ASSERT_EQ(actual.size(), expected.size());
  auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
  EXPECT_TRUE(mismatch.first == expected.end())
      << actualName << ": first differing byte at offset " << (mismatch.first - expected.begin());
}

TEST_P(ByteIdentityTest, LumoOrderWritesTheSameFileAsThePlainOrder) {
  const IdentityCase& c = GetParam();
  std::string dir = MakeTempDir();
  std::string source = Prepare(dir);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_FALSE(HasFailure());

  auto started = std::chrono::steady_clock::now();
  LightRunCounts plain = LightFileInProcess(source, c.mode, true);
  ASSERT_EQ(plain.failure, "");
  LightRunCounts lumo = LightFileInProcess(source, c.mode, false);
  ASSERT_EQ(lumo.failure, "");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  ExpectSameBytes(plain.map, lumo.map, "lumo's order");

  // The same warnings, in the same order, each with its pause.
  EXPECT_EQ(lumo.pauses, plain.pauses);
  EXPECT_EQ(lumo.log, plain.log);

  if (c.mode == LightMode::kFast || c.mode == LightMode::kModernFast) {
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

TEST_P(ByteIdentityTest, EveryThreadCountWritesTheSameFileAsOneThread) {
  const IdentityCase& c = GetParam();
  std::string dir = MakeTempDir();
  std::string source = Prepare(dir);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_FALSE(HasFailure());

  LightRunCounts one = LightFileInProcess(source, c.mode, false, 1);
  ASSERT_EQ(one.failure, "");
  for (int32_t threads : {2, 3, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    LightRunCounts many = LightFileInProcess(source, c.mode, false, threads);
    ASSERT_EQ(many.failure, "");
    ExpectSameBytes(one.map, many.map, std::to_string(threads) + " threads");
    EXPECT_EQ(many.log, one.log);
    EXPECT_EQ(many.pauses, one.pauses);
    EXPECT_EQ(many.LineTests(), one.LineTests());
    EXPECT_EQ(many.screen, one.screen) << "the display ends differently";
  }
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
      {"spotlight", false},        {"styles", false},             {"courtyard", false},
      {"storeroom", false},         {"colours", false},            {"glowing_hall", false},
  };
  std::vector<IdentityCase> cases;
  for (const Source& source : sources) {
    for (LightMode mode : {LightMode::kNormal, LightMode::kExtra, LightMode::kFast, LightMode::kModern,
                           LightMode::kModernExtra, LightMode::kModernFast}) {
      cases.push_back(IdentityCase{source.name, mode, source.heavy});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllMaps, ByteIdentityTest, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
