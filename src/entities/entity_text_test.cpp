#include "entities/entity_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bsp/bsp_data.h"
#include "entities/entity.h"
#include "entity_test_support.h"

namespace {

// A fixture whose entities are loaded from text and written back into its
// map, with only the writer's lines kept.
struct WrittenEntities : EntityFixture {
  explicit WrittenEntities(const std::string& text) {
    EXPECT_EQ(Load(text), "");
    reporter.lines.clear();
  }

  // The text written, or "fatal: " and the message of the failure.
  std::string Write() {
    std::string fatal = WriteEntityText(table, *bsp, reporter).message();
    return fatal.empty() ? std::string(bsp->entityText) : "fatal: " + fatal;
  }
};

TEST(EntityTextTest, WritesPairsQuotedNewestFirstAndSkipsEmptyEntities) {
  WrittenEntities e("{ classname worldspawn wad \"a b.wad\" }\n{ }\n"
                    "{\"classname\" \"light\" \"origin\" \"0 0 0\" \"targetname\" \"t\"}");
  EXPECT_EQ(e.Write(),
            "{\n\"wad\" \"a b.wad\"\n\"classname\" \"worldspawn\"\n}\n"
            "{\n\"style\" \"32\"\n\"targetname\" \"t\"\n\"origin\" \"0 0 0\"\n\"classname\" \"light\"\n}\n");
  EXPECT_EQ(e.bsp->entityTextSize, static_cast<int32_t>(std::strlen(e.bsp->entityText)) + 1);
  EXPECT_EQ(e.reporter.LogText(), "\t1 switchable light styles\n");
}

TEST(EntityTextTest, SizeCountsTheTerminatingZero) {
  WrittenEntities e("{ \"a\" \"b\" }");
  EXPECT_EQ(e.Write(), "{\n\"a\" \"b\"\n}\n");
  EXPECT_EQ(e.bsp->entityTextSize, static_cast<int32_t>(std::strlen("\"a\" \"b\"\n")) + 5);
  EXPECT_EQ(e.reporter.LogText(), "\t0 switchable light styles\n");

  WrittenEntities empty("{ }");
  EXPECT_EQ(empty.Write(), "");
  EXPECT_EQ(empty.bsp->entityTextSize, 1);
}

// Pairs are written in full, far beyond one short line, so that no value of
// the map is cut when its text is written back.
TEST(EntityTextTest, LongPairsAreWrittenInFull) {
  std::string key(31, 'k');
  std::string value(1023, 'v');
  WrittenEntities e("{ \"" + key + "\" \"" + value + "\" }");
  EXPECT_EQ(e.Write(), "{\n\"" + key + "\" \"" + value + "\"\n}\n");
}

// What lumo writes, any reader of quoted strings (lumo's own on the next run
// first) must read back as the very pairs that were written.
TEST(EntityTextTest, WrittenTextReadsBackToTheSamePairs) {
  const std::vector<std::string> texts = {
      "{ classname worldspawn wad gfx/base.wad message x//y }",
      "{ \"\" \"\" \"k\" \"  spaced  \" }",
      "{ \"message\" \"{ braces } inside\" \"note\" \"a:b (c) 'd' // e\" }",
      "{ \"message\" \"two\nlines\twith tab\r\" \"bytes\" \"\xc8\xff\x01\" }",
      "{ \"message\" \"$f1$n colour codes $$\" \"%s\" \"%d%%\" }",
      // A quoted "}" where a key is due ends the entity, a quoted "{x" opens one.
      "{ \"a\" \"b\" \"}\" \"{x\" \"c\" \"d\" }",
      "{ }\n{ } // a comment\n{ \"after\" \"empties\" }",
      "{ \"light\" \"1\" \"light\" \"2\" \"light\" \"3\" }",
      "{ \"classname\" \"light\" \"targetname\" \"lamp\" }{ \"classname\" \"info_null\" \"target\" \"lamp\" }",
      "{ \"" + std::string(31, 'k') + "\" \"" + std::string(1023, 'v') + "\" }",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    WrittenEntities e(text);
    const std::string written = e.Write();
    std::vector<EntityPairTexts> readBack;
    ASSERT_EQ(ReadBackPairs(written.c_str(), &readBack), "") << written;
    EXPECT_EQ(readBack, PairsToWrite(e.table)) << written;
    EXPECT_FALSE(readBack.empty());
  }
}

TEST(EntityTextTest, TextMayFillTheTableExactlyButNotBeyond) {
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

  WrittenEntities exact(text + last);
  ASSERT_EQ(exact.Write().substr(0, 6), "{\n\"k\" ");
  EXPECT_EQ(exact.bsp->entityTextSize, MAX_MAP_ENTSTRING);
  EXPECT_EQ(std::strlen(exact.bsp->entityText), static_cast<size_t>(MAX_MAP_ENTSTRING - 1));

  WrittenEntities beyond(text + "{ \"k\" \"" + std::string(rest - overhead, 'w') + "\" }");
  EXPECT_EQ(beyond.Write(), "fatal: Entity text too long");
}

}  // namespace
