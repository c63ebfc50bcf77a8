// Lighting lumo's own output again gives the same light maps: the entity text
// that lumo writes back, pairs reversed and every value quoted, describes the
// same lights.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bsp/bsp_format.h"
#include "light_run_support.h"
#include "program_support.h"

namespace {

// The light data of a written map: its lighting lump and every face's styles
// and light offset.
std::string LightFields(const std::string& file) {
  BspHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  const LumpEntry& lighting = header.lumps[LUMP_LIGHTING];
  const LumpEntry& faces = header.lumps[LUMP_FACES];
  std::string fields = file.substr(lighting.fileOffset, lighting.length);
  for (int32_t at = faces.fileOffset; at < faces.fileOffset + faces.length; at += sizeof(BspFace)) {
    fields += file.substr(at + offsetof(BspFace, styles), 8);
  }
  return fields;
}

struct RelightCase {
  const char* map;
  LightMode mode;
};

std::string CaseName(const testing::TestParamInfo<RelightCase>& info) {
  std::string name = std::string(info.param.map) + "_" + LightModeName(info.param.mode);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

class RelightTest : public ::testing::TestWithParam<RelightCase> {};

TEST_P(RelightTest, LightingLumosOutputAgainGivesTheSameLightMaps) {
  const RelightCase& c = GetParam();
  SKIP_WITHOUT_SHARED_MAP(c.map);
  const LightRunCounts first = LightFileInProcess(SharedMapPath(c.map), c.mode, false);
  ASSERT_EQ(first.failure, "");
  const LightRunCounts second = LightMapInProcess(first.map, c.mode, false);
  ASSERT_EQ(second.failure, "");
  const std::string& once = first.map;
  const std::string& twice = second.map;
  EXPECT_TRUE(LightFields(once) == LightFields(twice)) << c.map << " lit a second time changed its light maps";
}

const RelightCase kCases[] = {
    {"brick01.bsp", LightMode::kNormal},        {"prefab_spawner.bsp", LightMode::kExtra},
    {"prefab_shadows.bsp", LightMode::kNormal}, {"prefab_styles.bsp", LightMode::kNormal},
    {"pd_keys.bsp", LightMode::kExtra},         {"pd_lightning.bsp", LightMode::kNormal},
    {"pd_start.bsp", LightMode::kNormal},       {"pd_change_dest_unlit.bsp", LightMode::kNormal},
    {"pd_start.bsp", LightMode::kFast},
};

INSTANTIATE_TEST_SUITE_P(SharedMaps, RelightTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
