#include "entities/entity_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "entities/entity_test_reset.h"
#include "fatal_trap_support.h"

namespace {

class EntityTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEntityTables(); }
};

void Load(const std::string& text) {
  SetEntityText(text);
  ASSERT_EQ(FatalMessageOf([] { LoadEntities(); }), "");
}

std::string Write() {
  std::string fatal = FatalMessageOf([] { WriteEntityText(); });
  return fatal.empty() ? std::string(bspData.entityText) : "fatal: " + fatal;
}

TEST_F(EntityTextTest, WritesPairsQuotedNewestFirstAndSkipsEmptyEntities) {
  Load("{ classname worldspawn wad \"a b.wad\" }\n{ }\n"
       "{\"classname\" \"light\" \"origin\" \"0 0 0\" \"targetname\" \"t\"}");
  CapturedLog log;
  EXPECT_EQ(Write(),
            "{\n\"wad\" \"a b.wad\"\n\"classname\" \"worldspawn\"\n}\n"
            "{\n\"style\" \"32\"\n\"targetname\" \"t\"\n\"origin\" \"0 0 0\"\n\"classname\" \"light\"\n}\n");
  EXPECT_EQ(bspData.entityTextSize, static_cast<int32_t>(std::strlen(bspData.entityText)) + 1);
  EXPECT_EQ(log.Text(), "\t1 switchable light styles\n");
}

TEST_F(EntityTextTest, SizeCountsTheTerminatingZero) {
  Load("{ \"a\" \"b\" }");
  CapturedLog log;
  EXPECT_EQ(Write(), "{\n\"a\" \"b\"\n}\n");
  EXPECT_EQ(bspData.entityTextSize, static_cast<int32_t>(std::strlen("\"a\" \"b\"\n")) + 5);
  EXPECT_EQ(log.Text(), "\t0 switchable light styles\n");

  ResetEntityTables();
  Load("{ }");
  EXPECT_EQ(Write(), "");
  EXPECT_EQ(bspData.entityTextSize, 1);
}

// Pairs are written in full, far beyond one short line, so that no value of
// the map is cut when its text is written back.
TEST_F(EntityTextTest, LongPairsAreWrittenInFull) {
  std::string key(31, 'k');
  std::string value(1023, 'v');
  Load("{ \"" + key + "\" \"" + value + "\" }");
  EXPECT_EQ(Write(), "{\n\"" + key + "\" \"" + value + "\"\n}\n");
}

TEST_F(EntityTextTest, TextMayFillTheTableExactlyButNotBeyond) {
  // An entity of the one pair "k" and a value of n characters is written as
  // "{\n", the 7 + n bytes of its pair line and "}\n".
  const int32_t overhead = 11;
  const std::string entity = "{ \"k\" \"" + std::string(1000, 'v') + "\" }\n";
  const int32_t written = overhead + 1000;
  const int32_t whole = MAX_MAP_ENTSTRING / written;
  const int32_t rest = MAX_MAP_ENTSTRING - whole * written;
  std::string text;
  for (int32_t i = 0; i < whole; ++i) text += entity;
  // A last entity whose written text leaves exactly one byte, for the zero.
  const std::string last = "{ \"k\" \"" + std::string(rest - 1 - overhead, 'w') + "\" }";

  Load(text + last);
  ASSERT_EQ(Write().substr(0, 6), "{\n\"k\" ");
  EXPECT_EQ(bspData.entityTextSize, MAX_MAP_ENTSTRING);
  EXPECT_EQ(std::strlen(bspData.entityText), static_cast<size_t>(MAX_MAP_ENTSTRING - 1));

  ResetEntityTables();
  Load(text + "{ \"k\" \"" + std::string(rest - overhead, 'w') + "\" }");
  EXPECT_EQ(Write(), "fatal: Entity text too long");
}

}  // namespace
