#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "entities/entity_test_reset.h"
#include "entities/switchable_styles.h"
#include "fatal_trap_support.h"

namespace {

std::string LoadText(const std::string& text) {
  SetEntityText(text);
  return FatalMessageOf([] { LoadEntities(); });
}

class EntityParserTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEntityTables(); }
};

TEST_F(EntityParserTest, EmptyOrCommentOnlyTextGivesNoEntities) {
  for (const char* text : {"", " \n\t// nothing here\n// nor here"}) {
    CapturedLog log;
    entityCount = 7;
    EXPECT_EQ(LoadText(text), "");
    EXPECT_EQ(entityCount, 0);
    EXPECT_EQ(log.Text(), "\t0 entities read\n");
  }
}

TEST_F(EntityParserTest, StoresEveryPairNewestFirstAndDecodesFields) {
  CapturedLog log;
  ASSERT_EQ(LoadText("{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad\"\n}\n"
                     "{ classname info_null origin \"1.5 -2 3\" angle 45.5 target n targetname n Classname x }"),
            "");
  ASSERT_EQ(entityCount, 2);
  EXPECT_EQ(PairsOf(entityTable[0]), (std::vector<std::string>{"wad=a.wad", "classname=worldspawn"}));
  const Entity& e = entityTable[1];
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"Classname=x", "targetname=n", "target=n", "angle=45.5",
                                                  "origin=1.5 -2 3", "classname=info_null"}));
  EXPECT_STREQ(e.classname, "info_null");  // the key of another case sets nothing
  EXPECT_EQ(e.origin.x, 1.5);
  EXPECT_EQ(e.origin.y, -2);
  EXPECT_EQ(e.origin.z, 3);
  EXPECT_EQ(e.angle, 45.5f);
  EXPECT_STREQ(e.target, "n");
  EXPECT_EQ(e.targetEntity, &e);
  EXPECT_STREQ(e.targetname, "n");
  EXPECT_EQ(e.lightLevel, 0);
  EXPECT_EQ(log.Text(), "\t2 entities read\n");
}

TEST_F(EntityParserTest, DuplicateKeysKeepBothPairsAndTheLastValue) {
  ASSERT_EQ(LoadText("{ \"light\" \"100\" \"light\" \"200\" }"), "");
  Entity& e = entityTable[0];
  EXPECT_EQ(e.lightLevel, 200);
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"light=200", "light=100"}));
  SetEntityValue(&e, "light", "5");
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"light=5", "light=100"}));
  SetEntityValue(&e, "new", "v");
  EXPECT_EQ(PairsOf(e), (std::vector<std::string>{"new=v", "light=5", "light=100"}));
  EXPECT_NE(FatalMessageOf([&] { SetEntityValue(&e, std::string(32, 'k').c_str(), "v"); }), "");
  EXPECT_NE(FatalMessageOf([&] { SetEntityValue(&e, "new", std::string(1024, 'v').c_str()); }), "");
  EXPECT_EQ(PairsOf(e).size(), 3u);
}

TEST_F(EntityParserTest, LightLevelDefaultsAndPrefixes) {
  struct Case {
    const char* pairs;
    int32_t lightLevel;
  };
  const std::vector<Case> cases = {
      {"\"classname\" \"light\" \"origin\" \"0 0 64\"", 300},
      {"\"classname\" \"light\" \"light\" \"0\"", 300},
      {"\"classname\" \"light\" \"light\" \"-50\"", -50},
      {"\"classname\" \"light\" \"light\" \"200.9\"", 200},
      {"\"classname\" \"light\" \"light\" \"-200.9\"", -200},
      {"\"classname\" \"light\" \"light\" \"bright\"", 300},
      {"\"classname\" \"light_blue\"", 300},
      {"\"classname\" \"ligh\"", 0},
      {"\"classname\" \"Light\"", 0},
      {"\"classname\" \"info_null\" \"light\" \"150\"", 150},
      {"\"classname\" \"info_null\" \"lightning\" \"75\"", 75},
      {"\"classname\" \"info_null\" \"_light\" \"75\"", 0},
      {"\"classname\" \"light\" \"light\" \"1e30\"", INT32_MAX},
      {"\"classname\" \"light\" \"light\" \"-1e30\"", INT32_MIN},
      {"\"classname\" \"light\" \"light\" \"nan\"", 300},
      // Only decimal text is a number: hexadecimal stops at its "0x", and
      // "inf" is no number at all.
      {"\"classname\" \"info_null\" \"light\" \"0x64\"", 0},
      {"\"classname\" \"info_null\" \"light\" \"inf\"", 0},
      {"\"classname\" \"light\" \"light\" \"infinity\"", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    ResetEntityTables();
    ASSERT_EQ(LoadText(std::string("{ ") + c.pairs + " }"), "");
    EXPECT_EQ(entityTable[0].lightLevel, c.lightLevel);
    EXPECT_EQ(entityTable[0].style, 0);
  }
}

TEST_F(EntityParserTest, OriginStyleAndAngleValues) {
  struct Case {
    const char* pair;
    const char* fatal;
  };
  const std::vector<Case> cases = {
      {"\"origin\" \"1 2 3 4\"", ""},
      {"\"origin\" \"1 2\"", "LoadEntities: not 3 values for origin"},
      {"\"origin\" \"\"", "LoadEntities: not 3 values for origin"},
      {"\"origin\" \"a b c\"", "LoadEntities: not 3 values for origin"},
      {"\"style\" \"254\"", ""},
      {"\"style\" \"-0.5\"", ""},
      {"\"style\" \"255\"", "Bad light style 255 (must be 0-254)"},
      {"\"style\" \"-1\"", "Bad light style -1 (must be 0-254)"},
      {"\"style\" \"1e12\"", "Bad light style 2147483647 (must be 0-254)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    ResetEntityTables();
    EXPECT_EQ(LoadText(std::string("{ ") + c.pair + " }"), c.fatal);
  }
  ResetEntityTables();
  ASSERT_EQ(LoadText("{ origin \"1 2 3 4\" style 254.9 angle -90 }"), "");
  EXPECT_EQ(entityTable[0].origin.x, 1);
  EXPECT_EQ(entityTable[0].origin.z, 3);
  EXPECT_EQ(entityTable[0].style, 254);
  EXPECT_EQ(entityTable[0].angle, -90.0f);
  for (const char* notDecimal : {"inf", "nan", "0x5a"}) {
    SCOPED_TRACE(notDecimal);
    ResetEntityTables();
    ASSERT_EQ(LoadText(std::string("{ angle ") + notDecimal + " }"), "");
    EXPECT_EQ(entityTable[0].angle, 0.0f);
  }
}

TEST_F(EntityParserTest, MalformedTextEndsTheRun) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  const std::vector<Case> cases = {
      {"worldspawn", "LoadEntities: found worldspawn when expecting {"},
      {"{ } }", "LoadEntities: found } when expecting {"},
      {"{", "LoadEntities: EOF without closing brace"},
      {"{ \"key\"", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" \"value\"", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" \"unterminated }", "LoadEntities: EOF without closing brace"},
      {"{ \"key\" }", "LoadEntities: closing brace without data"},
      {"{ \"key\" \"}value\" }", "LoadEntities: closing brace without data"},
      // A quoted "}" where a key is due closes the entity; a quoted "{x" opens one.
      {"{ \"a\" \"b\" \"}\" \"{x\" }", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetEntityTables();
    EXPECT_EQ(LoadText(c.text), c.fatal);
  }
  EXPECT_EQ(entityCount, 2);
}

TEST_F(EntityParserTest, EmptyEntityCountsWithAllFieldsZero) {
  ASSERT_EQ(LoadText("{ } { \"a\" \"b\" }"), "");
  ASSERT_EQ(entityCount, 2);
  Entity zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&entityTable[0], &zero, sizeof zero), 0);
}

TEST_F(EntityParserTest, HoldsAtMost1024Entities) {
  std::string text;
  for (int i = 0; i < MAX_MAP_ENTITIES; ++i) text += "{ \"classname\" \"info_null\" }\n";
  EXPECT_EQ(LoadText(text), "");
  EXPECT_EQ(entityCount, MAX_MAP_ENTITIES);
  ResetEntityTables();
  EXPECT_EQ(LoadText(text + "{ }"), "LoadEntities: MAX_MAP_ENTITIES");
}

TEST_F(EntityParserTest, NamedLightsGetSwitchableStylesWrittenFirst) {
  ASSERT_EQ(LoadText("{ \"classname\" \"light\" \"targetname\" \"a\" }"
                     "{ \"classname\" \"light\" \"targetname\" \"a\" }"
                     "{ \"classname\" \"light\" \"origin\" \"0 0 0\" \"targetname\" \"b\" }"
                     "{ \"classname\" \"light_blue\" \"targetname\" \"c\" }"
                     "{ \"classname\" \"light\" \"targetname\" \"d\" \"style\" \"5\" }"
                     "{ \"classname\" \"light\" \"style\" \"0\" \"targetname\" \"e\" }"),
            "");
  ASSERT_EQ(entityCount, 6);
  EXPECT_EQ(entityTable[0].style, 32);
  EXPECT_EQ(entityTable[1].style, 32);
  EXPECT_EQ(entityTable[2].style, 33);
  EXPECT_EQ(PairsOf(entityTable[2]),
            (std::vector<std::string>{"style=33", "targetname=b", "origin=0 0 0", "classname=light"}));
  EXPECT_EQ(entityTable[3].style, 0);  // only the class "light" itself is switchable
  EXPECT_EQ(entityTable[4].style, 5);
  EXPECT_EQ(entityTable[5].style, 34);
  // The existing "style" pair changes in place; no second one is added.
  EXPECT_EQ(PairsOf(entityTable[5]), (std::vector<std::string>{"targetname=e", "style=34", "classname=light"}));
  EXPECT_EQ(switchCount, 3);
  EXPECT_STREQ(switchNames[2], "e");
}

TEST_F(EntityParserTest, SwitchableNamesBeyond32EndTheRun) {
  std::string text;
  for (int i = 0; i < MAX_SWITCHABLE_STYLES; ++i)
    text += "{ \"classname\" \"light\" \"targetname\" \"n" + std::to_string(i) + "\" }";
  ASSERT_EQ(LoadText(text), "");
  EXPECT_EQ(entityTable[31].style, 63);
  EXPECT_EQ(SwitchableStyleFor("n5", 0), 37);
  EXPECT_EQ(SwitchableStyleFor("unknown", 0), -1);
  ResetEntityTables();
  EXPECT_EQ(LoadText(text + "{ \"classname\" \"light\" \"targetname\" \"n0\" }"), "");  // a known name is fine
  ResetEntityTables();
  EXPECT_EQ(LoadText(text + "{ \"classname\" \"light\" \"targetname\" \"extra\" }"),
            "SwitchableStyleFor: more than 32 switchable light names; \"extra\" would be one too many");
}

TEST_F(EntityParserTest, TextsLongerThanTheirFieldsAreRefused) {
  struct Case {
    std::string key;
    std::string value;
    std::string fatal;
  };
  std::string longKey(40, 'k');
  const std::vector<Case> cases = {
      {std::string(31, 'k'), "v", ""},
      {longKey, "v",
       "LoadEntities: entity 1 key \"" + std::string(31, 'k') +
           "...\" is 40 characters long; keys may have at most 31"},
      {"message", std::string(1023, 'v'), ""},
      {"message", std::string(1024, 'v'),
       "LoadEntities: entity 1 key \"message\" has a value of 1024 characters; values may have at most 1023"},
      {"message", std::string(5000, 'v'),
       "LoadEntities: entity 1 key \"message\" has a value of 5000 characters; values may have at most 1023"},
      {"classname", std::string(63, 'c'), ""},
      {"classname", std::string(64, 'c'),
       "LoadEntities: entity 1 key \"classname\" has a value of 64 characters; class names may have at most 63"},
      {"target", std::string(31, 't'), ""},
      {"target", std::string(32, 't'),
       "LoadEntities: entity 1 key \"target\" has a value of 32 characters; targets may have at most 31"},
      {"targetname", std::string(32, 't'),
       "LoadEntities: entity 1 key \"targetname\" has a value of 32 characters; targetnames may have at most 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.substr(0, 12) + " " + std::to_string(c.value.size()));
    ResetEntityTables();
    EXPECT_EQ(LoadText("{ }\n{ \"" + c.key + "\" \"" + c.value + "\" }"), c.fatal);
    if (c.fatal.empty()) {
      EXPECT_EQ(PairsOf(entityTable[1]), std::vector<std::string>{c.key + "=" + c.value});
    }
  }
}

// A lump that fills its table without a zero byte ends at the table's end.
TEST_F(EntityParserTest, TextFillingTheWholeTableEndsAtItsEnd) {
  const std::string entity = "{ \"classname\" \"light\" }";
  std::string text(MAX_MAP_ENTSTRING - entity.size(), ' ');
  std::memcpy(bspData.entityText, (text + entity).data(), MAX_MAP_ENTSTRING);
  bspData.entityTextSize = MAX_MAP_ENTSTRING;
  EXPECT_EQ(FatalMessageOf([] { LoadEntities(); }), "");
  EXPECT_EQ(entityCount, 1);
  EXPECT_EQ(entityTable[0].lightLevel, 300);

  // Cut in the middle of a value: the table's end is the text's end.
  ResetEntityTables();
  std::string cut(MAX_MAP_ENTSTRING - 8, ' ');
  cut = "{ \"key\" " + cut.substr(8) + "\"value";
  cut.resize(MAX_MAP_ENTSTRING, 'v');
  std::memcpy(bspData.entityText, cut.data(), MAX_MAP_ENTSTRING);
  EXPECT_EQ(FatalMessageOf([] { LoadEntities(); }), "LoadEntities: EOF without closing brace");
}

}  // namespace
