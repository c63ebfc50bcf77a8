// The entity text of every loadable shared map survives being written and
// read again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "bsp/bsp_file.h"
#include "common/disk.h"
#include "entities/entity.h"
#include "entity_test_support.h"
#include "entities/entity_text.h"
#include "program_support.h"

namespace {

struct ParsedEntity {
  std::vector<std::string> pairs;  // list order
  int32_t style;
  bool styleFromTarget;  // the entity's target carries the entity's nonzero style
  bool operator==(const ParsedEntity& other) const { return pairs == other.pairs; }
};
using ParsedEntities = std::vector<ParsedEntity>;

// The entities parsed from text on a map of their own, and the text they
// write back.
struct ParsedText {
  ParsedEntities entities;
  std::string written;
};

ParsedText ParseAndWrite(const std::string& text) {
  EntityFixture f;
  EXPECT_EQ(f.Load(text), "");
  ParsedText parsed;
  for (int32_t i = 0; i < f.table.count(); ++i) {
    const Entity& e = f.table[i];
    bool fromTarget = e.style != 0 && e.targetEntity && e.targetEntity->style == e.style;
    parsed.entities.push_back({PairsOf(e), e.style, fromTarget});
  }
  EXPECT_EQ(WriteEntityText(f.table, *f.bsp, f.reporter).message(), "");
  EXPECT_EQ(f.bsp->entityTextSize, static_cast<int32_t>(std::strlen(f.bsp->entityText)) + 1);
  parsed.written = f.bsp->entityText;
  // Read on its own, without the defaults and target styles of a run, the
  // text gives back exactly the pairs written.
  std::vector<EntityPairTexts> readBack;
  EXPECT_EQ(ReadBackPairs(parsed.written.c_str(), &readBack), "");
  EXPECT_EQ(readBack, PairsToWrite(f.table));
  return parsed;
}

// Each parse passes target styles one link further along chains whose links
// come later in the table, so a reparse may add or change the "style" pair of
// an entity that takes its style from its target. Nothing else may differ.
void ExpectSamePairs(const ParsedEntity& got, std::vector<std::string> expected, size_t number) {
  if (got.styleFromTarget) {
    const std::string passed = "style=" + std::to_string(got.style);
    auto style = std::find_if(expected.begin(), expected.end(),
                              [](const std::string& pair) { return pair.rfind("style=", 0) == 0; });
    if (style != expected.end()) {
      if (std::find(got.pairs.begin(), got.pairs.end(), passed) != got.pairs.end()) *style = passed;
    } else if (!got.pairs.empty() && got.pairs.front() == passed) {
      expected.insert(expected.begin(), passed);
    }
  }
  EXPECT_EQ(got.pairs, expected) << "entity " << number;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool IsQuotedPairLine(const std::string& line) {
  return line.size() >= 5 && line.front() == '"' && line.back() == '"' &&
         std::count(line.begin(), line.end(), '"') == 4 && line.find("\" \"") != std::string::npos;
}

bool IsStyleLine(const std::string& line) { return line.rfind("\"style\" \"", 0) == 0; }

class EntityMapsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EntityMapsTest, WrittenTextReadsBackAndSecondWriteRestoresOrder) {
  SKIP_WITHOUT_SHARED_MAP(GetParam());
  std::string path = SharedMapPath(GetParam());
  BspDataPtr map = NewBspData();
  PosixDisk disk;
  ASSERT_EQ(LoadBSPFile(path, disk, *map).message(), "");
  const std::string original(map->entityText, strnlen(map->entityText, sizeof map->entityText));

  const ParsedText firstParse = ParseAndWrite(original);
  const ParsedEntities& first = firstParse.entities;
  ASSERT_GT(first.size(), 0u);
  const std::string& firstText = firstParse.written;
  for (const std::string& line : LinesOf(firstText)) {
    ASSERT_TRUE(line == "{" || line == "}" || IsQuotedPairLine(line)) << line;
  }

  const ParsedText secondParse = ParseAndWrite(firstText);
  const ParsedEntities& second = secondParse.entities;
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i)
    ExpectSamePairs(second[i], {first[i].pairs.rbegin(), first[i].pairs.rend()}, i);

  const std::string& secondText = secondParse.written;
  const ParsedEntities third = ParseAndWrite(secondText).entities;
  ASSERT_EQ(third.size(), second.size());
  for (size_t i = 0; i < second.size(); ++i)
    ExpectSamePairs(third[i], {second[i].pairs.rbegin(), second[i].pairs.rend()}, i);

  // The maps' own text is written in the same layout, so the second write
  // gives it back line for line; only "style" pairs given to switchable lights
  // and to the entities aiming at them may differ or be added.
  std::vector<std::string> originalLines = LinesOf(original);
  std::vector<std::string> secondLines = LinesOf(secondText);
  size_t o = 0, s = 0;
  while (o < originalLines.size() && s < secondLines.size()) {
    const std::string& was = originalLines[o];
    const std::string& is = secondLines[s];
    if (was == is || (IsStyleLine(was) && IsStyleLine(is))) {
      ++o, ++s;
    } else {
      ASSERT_TRUE(IsStyleLine(is)) << "line " << s << ": " << is << " in place of " << was;
      ++s;
    }
  }
  EXPECT_EQ(o, originalLines.size());
  EXPECT_EQ(s, secondLines.size());
}

INSTANTIATE_TEST_SUITE_P(SharedMaps, EntityMapsTest,
                         ::testing::Values("brick01.bsp", "prefab_spawner.bsp", "prefab_shadows.bsp",
                                           "prefab_styles.bsp", "pd_keys.bsp", "pd_lightning.bsp", "pd_start.bsp",
                                           "pd_change_dest_unlit.bsp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
